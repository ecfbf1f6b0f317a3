/*
 * Passes the process arguments on and returns the resulting exit code.
 */
#include "app/racer_main.h"

int main(int argc, char** argv) { return Racer::Main(argc, argv); }
