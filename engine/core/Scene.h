#pragma once
// Scene: every live GameObject of one Engine, the per-frame lists of components, the start queue
// and the deferred destruction queue. Objects that survive scene loads stay here; a scene load
// destroys the others (with OnDisable and OnDestroy) and builds the next scene's objects.

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace engine {

class Engine;

// Maps objects of a cloned tree to their copies, for remapping Ref fields.
class RefRemapper {
 public:
  void Add(const Object& original, Object& copy) { map_.emplace_back(original.GetHandle(), &copy); }
  Object* Find(Handle original) const {
    for (auto& [h, o] : map_) {
      if (h == original) return o;
    }
    return nullptr;
  }
  // Points r at the copy when it pointed into the cloned tree; leaves it alone otherwise.
  template <class T>
  void Remap(Ref<T>& r) const {
    if (Object* o = Find(r.GetHandle())) r = Ref<T>(static_cast<T*>(o));
  }

 private:
  std::vector<std::pair<Handle, Object*>> map_;
};

class Scene {
 public:
  explicit Scene(Engine& engine);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  Engine& engine() const { return engine_; }
  const HandleTable& Handles() const { return handles_; }

  // A new object, live at once when `active` and its parent is active in the hierarchy.
  GameObject* CreateObject(std::string name, Transform* parent = nullptr, bool active = true);

  // Building a tree whose lifecycle starts only when it is complete (templates, scene files):
  // BeginBuild makes a root that counts as inactive; add children and components freely; then
  // EndBuild places it under `parent` (keeping its local pose) and activates it when its own
  // active switch is on — OnCreate / OnEnable of the whole tree run inside EndBuild.
  GameObject* BeginBuild(std::string name);
  void EndBuild(GameObject& root, Transform* parent = nullptr);

  // Clones a live object tree: names, tags, layers, active switches, local poses, components
  // (copy-constructed) and Ref fields pointing inside the tree remapped to the copy.
  GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);
  GameObject* Instantiate(const GameObject& original, Vec3 position, Quat rotation, Transform* parent = nullptr);

  // Marks the object and its subtree for destruction at the end of the frame; their frame,
  // physics and contact callbacks stop at once. With a delay, in scaled seconds.
  void Destroy(GameObject* object, float delaySeconds = 0.0f);
  void DestroyComponent(Component* component);
  // The object's root survives scene loads.
  void MarkPersistent(GameObject& object);
  // True while a scene load is tearing objects down (during their OnDisable / OnDestroy).
  bool IsUnloading() const { return unloading_; }

  // Look-ups over active objects, roots in creation order, depth-first: deterministic.
  template <class T>
  T* FindObjectOfType() const {
    for (GameObject* r : roots_) {
      if (T* t = r->GetComponentInChildren<T>(false)) return t;
    }
    return nullptr;
  }
  template <class T>
  void FindObjectsOfType(std::vector<T*>& out) const {
    for (GameObject* r : roots_) r->GetComponentsInChildren<T>(out, false);
  }
  GameObject* FindWithTag(std::string_view tag) const;
  // An active object by name, or by a path from a root ("Canvas/HUD/Coins").
  GameObject* Find(std::string_view nameOrPath) const;
  const std::vector<GameObject*>& Roots() const { return roots_; }
  size_t ObjectCount() const { return objectCount_; }
  // Grows with every write to any transform of this scene: unchanged means no pose moved.
  uint64_t PoseWrites() const { return poseWrites_; }

  // Frame phases, called by the Engine.
  void RunStartPhase();
  void RunUpdate();
  void RunFixedUpdate();
  void RunLateUpdate();
  void FlushDestroyed();
  // Destroys every object (persistent ones too when includePersistent), with callbacks.
  void UnloadAll(bool includePersistent);

 private:
  friend class GameObject;
  friend class Component;
  friend class Transform;

  enum ListKind { kUpdate = 0, kFixed = 1, kLate = 2 };
  struct List {
    std::vector<Component*> items;
    int holes = 0;
    bool iterating = false;
  };

  GameObject* NewObject(std::string name);
  void Register(Component& c);
  void Refresh(GameObject& o);
  void UpdateLive(Component& c);
  void AddToLists(Component& c);
  void RemoveFromLists(Component& c);
  void Compact(List& list, int kind);
  void RunList(int kind, void (*call)(Component&));
  void MarkDestroyed(GameObject& o);
  void DestroyTree(GameObject& o);
  void FreeTree(GameObject& o);
  void DestroyComponentNow(Component& c);
  void Unqueue(Component& c);
  GameObject* CloneTree(const GameObject& original, Transform* parent, RefRemapper& remap,
                        std::vector<Component*>& cloned);
  // Component::Listen's connections: joined while their component is live.
  void Keep(Component& c, Connection connection);
  void Forget(Component& c, const detail::EventList* list);
  void StopHearing(Component& c);
  void StartHearing(Component& c);
  void DropConnections(Component& c);
  void OnParentChanged(GameObject& o);

  Engine& engine_;
  HandleTable handles_;
  std::vector<std::unique_ptr<GameObject>> owned_;  // indexed by handle slot
  std::vector<GameObject*> roots_;
  List lists_[3];
  std::vector<Component*> startQueue_;
  std::vector<Component*> starting_;
  struct StartEntry {
    int priority;
    uint32_t order;
    Component* component;
  };
  std::vector<StartEntry> startOrder_;  // reused: sorting a start batch never allocates
  std::vector<Handle> destroyQueue_;
  std::vector<Component*> destroyComponents_;
  std::vector<Handle> flushing_;
  std::unordered_map<const Component*, std::vector<Connection>> connections_;
  size_t objectCount_ = 0;
  // Also the source of the transforms' write stamps, which start above a fresh transform's 1.
  uint64_t poseWrites_ = 1;
  uint64_t activationSerial_ = 0;
  bool unloading_ = false;
};

}  // namespace engine
