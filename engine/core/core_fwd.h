#pragma once
// Names of the core's classes, for headers that only hold or pass them by reference: such a
// header stays out of the rebuild when the object model, its transforms or the world change.
// Include the class's own header where its members are used.
namespace Engine {

class Component;
class GameObject;
class Input;
class Scene;
class SceneManager;
class Time;
class Transform;
class World;
class WorldSystem;
struct WorldConfig;
template <class T>
class Weak;

}  // namespace Engine
