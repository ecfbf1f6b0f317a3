#pragma once
// The racer executable's entry: parses the command line and runs the game.
namespace Racer {
int Main(int argc, char** argv);
}
