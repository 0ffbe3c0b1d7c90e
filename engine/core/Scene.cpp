/*
 * Runs the lifecycle of objects and components, from creation through activation, start and
 * per-frame calls to destruction. Refresh works out whether an object is active and passes changes
 * down its subtree; UpdateLive then makes each component live or not, queues it for RunStartPhase
 * the first time, and RunStartPhase puts it in the per-frame lists after OnStart. Destruction has
 * two steps: marking takes components out of the lists and queues at once, and FlushDestroyed
 * later runs OnDisable and OnDestroy and frees the memory. Lists, queues and connections hold raw
 * component pointers, so these must be cleared before a component is freed.
 */
#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/RoutineScheduler.h"

namespace engine {

Scene::Scene(Engine& engine) : engine_(engine) {
  owned_.reserve(1024);
  roots_.reserve(256);
  for (auto& l : lists_) l.items.reserve(1024);
  startQueue_.reserve(256);
  starting_.reserve(256);
  startOrder_.reserve(256);
  destroyQueue_.reserve(256);
  flushing_.reserve(256);
}

// Teardown runs callbacks and reaches the engine's routine scheduler through FreeTree, so the
// scheduler must still exist when a scene with objects is destroyed.
Scene::~Scene() { UnloadAll(true); }

GameObject* Scene::NewObject(std::string name) {
  auto obj = std::make_unique<GameObject>(*this, std::move(name));
  GameObject* raw = obj.get();
  raw->handle_ = handles_.Add(raw);
  // owned_ is indexed by the handle's slot, so it grows just when the table hands out a slot past
  // its end. The caller still has to list the object as a root or link it to a parent.
  if (owned_.size() <= raw->handle_.index) owned_.resize(raw->handle_.index + 1);
  owned_[raw->handle_.index] = std::move(obj);
  ++objectCount_;
  return raw;
}

GameObject* Scene::CreateObject(std::string name, Transform* parent, bool active) {
  GameObject* o = NewObject(std::move(name));
  o->activeSelf_ = active;
  // Listed as a root first, even with a parent to come; OnParentChanged takes the entry out once
  // the object has one.
  roots_.push_back(o);
  if (parent) {
    o->transform_.SetParent(parent, false);  // refreshes activation
  } else {
    Refresh(*o);
  }
  return o;
}

GameObject* Scene::BeginBuild(std::string name) {
  GameObject* o = NewObject(std::move(name));
  // While this is set, Refresh finds the root inactive, and so its children too; components added
  // meanwhile get no lifecycle callbacks.
  o->building_ = true;
  roots_.push_back(o);
  return o;
}

void Scene::EndBuild(GameObject& root, Transform* parent) {
  // Cleared before SetParent or Refresh, since both paths work out activation from it. If the
  // parent is already in place, Refresh alone finishes the job.
  root.building_ = false;
  if (parent && root.transform_.Parent() != parent) {
    root.transform_.SetParent(parent, false);
  } else {
    Refresh(root);
  }
}

void Scene::OnParentChanged(GameObject& o) {
  bool isRoot = o.transform_.Parent() == nullptr;
  // Searching first makes repeated calls harmless: a root is not listed twice, and a move between
  // two parents leaves roots_ alone. An object that becomes a root goes to the end of the list.
  auto it = std::find(roots_.begin(), roots_.end(), &o);
  if (isRoot && it == roots_.end()) roots_.push_back(&o);
  if (!isRoot && it != roots_.end()) roots_.erase(it);
  Refresh(o);
}

void Scene::Register(Component& c) { c.handle_ = handles_.Add(&c); }

// Brings the subtree's activation and its components' live state in line with the switches.
// Callbacks may flip switches again; the nested call then finishes the job and this one stops.
void Scene::Refresh(GameObject& o) {
  Transform* p = o.transform_.Parent();
  bool want = o.activeSelf_ && !o.building_ && (p ? p->owner_->activeInHierarchy_ : true);
  // Children depend on this object's result, so with no change here the subtree needs no visit.
  if (o.activeInHierarchy_ == want) return;
  o.activeInHierarchy_ = want;
  if (want) {
    o.activationSerial_ = ++activationSerial_;
    // OnCreate runs for all the object's components before the first OnEnable below, so OnEnable
    // can count on its siblings being created. The loop goes by index because a callback may add
    // components.
    for (size_t i = 0; i < o.components_.size(); ++i) {
      Component& c = *o.components_[i];
      if (!c.created_ && !c.destroyMarked_) {
        c.created_ = true;
        c.OnCreate();
        if (o.activeInHierarchy_ != want) return;
      }
    }
  } else if (o.routineCount_ > 0) {
    // Routines end before the OnDisable calls below.
    engine_.routines().StopAllOf(o.GetHandle());
  }
  for (size_t i = 0; i < o.components_.size(); ++i) {
    if (o.activeInHierarchy_ != want) return;
    UpdateLive(*o.components_[i]);
  }
  for (int i = 0; i < o.transform_.ChildCount(); ++i) {
    if (o.activeInHierarchy_ != want) return;
    Refresh(o.transform_.GetChild(i)->gameObject());
  }
}

void Scene::UpdateLive(Component& c) {
  GameObject& o = *c.owner_;
  bool want = c.enabled_ && o.activeInHierarchy_;
  if (want == c.live_) return;
  if (want) {
    if (!c.created_) {
      c.created_ = true;
      c.OnCreate();
      // OnCreate may have switched the component off, or a nested call may have made it live
      // already; going on would then enable it wrongly or twice.
      if (!(c.enabled_ && o.activeInHierarchy_) || c.live_) return;
    }
    c.live_ = true;
    // A component that has started returns to the lists directly. A new one waits for
    // RunStartPhase, so its frame callbacks do not come before OnStart.
    if (c.started_) {
      AddToLists(c);
    } else if (!c.startQueued_ && !c.destroyMarked_ && !o.destroyMarked_) {
      // The flag outlives a disable, so switching off and on again before the start phase leaves a
      // single entry.
      c.startQueued_ = true;
      startQueue_.push_back(&c);
    }
    // Connections resume before OnEnable, so events raised inside it are heard; on the way down
    // they are suspended before OnDisable.
    if (c.listens_) StartHearing(c);
    c.OnEnable();
  } else {
    c.live_ = false;
    RemoveFromLists(c);
    if (c.listens_) StopHearing(c);
    c.OnDisable();
  }
}

void Scene::AddToLists(Component& c) {
  if (c.destroyMarked_ || c.owner_->destroyMarked_) return;
  uint32_t mask = c.type_->callbacks;
  for (int k = 0; k < 3; ++k) {
    // Bit k of the mask stands for list k: a mask of 5 has bits 0 and 2, so the component joins
    // the update and late lists. A slot of 0 or more means it is already in that list.
    if (!(mask & (1u << k)) || c.listSlot_[k] >= 0) continue;
    c.listSlot_[k] = static_cast<int>(lists_[k].items.size());
    lists_[k].items.push_back(&c);
  }
}

void Scene::RemoveFromLists(Component& c) {
  for (int k = 0; k < 3; ++k) {
    if (c.listSlot_[k] < 0) continue;
    // Leaves a hole instead of erasing, so a running pass keeps its place and the other
    // components' slots stay right.
    lists_[k].items[static_cast<size_t>(c.listSlot_[k])] = nullptr;
    c.listSlot_[k] = -1;
    ++lists_[k].holes;
  }
}

void Scene::Compact(List& list, int kind) {
  if (list.iterating || list.holes == 0) return;
  size_t keep = 0;
  for (size_t i = 0; i < list.items.size(); ++i) {
    Component* c = list.items[i];
    if (!c) continue;
    // Slots must follow the move: in [A, null, C], C goes from slot 2 to 1, and a stale 2 would
    // make a later removal write to the wrong place.
    c->listSlot_[kind] = static_cast<int>(keep);
    list.items[keep++] = c;
  }
  list.items.resize(keep);
  list.holes = 0;
}

void Scene::RunList(int kind, void (*call)(Component&)) {
  List& list = lists_[kind];
  list.iterating = true;
  // Components added during the pass are first called by the next pass.
  const size_t count = list.items.size();
  // The components lie all over the heap: ask for the ones a few calls ahead while this one runs.
  constexpr size_t kAhead = 4;
  for (size_t i = 0; i < count; ++i) {
    // The entry may be a hole; prefetching null is harmless, as a prefetch is a hint and does not
    // fault.
    if (i + kAhead < count) __builtin_prefetch(list.items[i + kAhead]);
    if (Component* c = list.items[i]) call(*c);
  }
  list.iterating = false;
  Compact(list, kind);
}

void Scene::RunUpdate() {
  RunList(kUpdate, [](Component& c) { c.OnUpdate(); });
}
void Scene::RunFixedUpdate() {
  RunList(kFixed, [](Component& c) { c.OnFixedUpdate(); });
}
void Scene::RunLateUpdate() {
  RunList(kLate, [](Component& c) { c.OnLateUpdate(); });
}

void Scene::RunStartPhase() {
  // Started callbacks may enable more components; start those in the same phase, by priority.
  for (int round = 0; round < 64 && !startQueue_.empty(); ++round) {
    // starting_ is empty here, so the swap also empties startQueue_; whatever OnStart queues lands
    // there for the next round. After 64 rounds the rest waits for the next start phase.
    starting_.swap(startQueue_);
    // By priority, then in the order they became live (std::stable_sort would allocate).
    startOrder_.clear();
    bool sorted = true;
    for (size_t i = 0; i < starting_.size(); ++i) {
      int p = starting_[i] ? starting_[i]->type_->startPriority : 0;
      if (!startOrder_.empty() && p < startOrder_.back().priority) sorted = false;
      startOrder_.push_back({p, static_cast<uint32_t>(i), starting_[i]});
    }
    if (!sorted) {
      std::sort(startOrder_.begin(), startOrder_.end(), [](const StartEntry& a, const StartEntry& b) {
        // The original position breaks ties, which gives std::sort a stable result: priorities 0,
        // -10, 0 run as entries 1, 0, 2.
        return a.priority != b.priority ? a.priority < b.priority : a.order < b.order;
      });
      for (size_t i = 0; i < startOrder_.size(); ++i) starting_[i] = startOrder_[i].component;
    }
    for (size_t i = 0; i < starting_.size(); ++i) {
      Component* c = starting_[i];
      if (!c) continue;
      c->startQueued_ = false;
      if (!c->live_ || c->started_ || c->destroyMarked_ || c->owner_->destroyMarked_) continue;
      // Set before the call, so a component that is disabled and enabled again inside its own
      // OnStart goes to the lists and is not queued for a second start.
      c->started_ = true;
      c->OnStart();
      // OnStart may have destroyed or disabled it; starting_[i] is cleared if it was destroyed.
      if (starting_[i] && c->live_) AddToLists(*c);
    }
    starting_.clear();
  }
}

void Scene::Unqueue(Component& c) {
  if (!c.startQueued_) return;
  for (auto* q : {&startQueue_, &starting_}) {
    for (Component*& p : *q) {
      // Entries are nulled, not erased, because RunStartPhase may be walking starting_ by index.
      if (p == &c) p = nullptr;
    }
  }
  c.startQueued_ = false;
}

namespace {
GameObject* FindTagIn(GameObject& o, std::string_view tag) {
  // An inactive or destroyed object hides its whole subtree from the search.
  if (!o.ActiveInHierarchy() || o.IsDestroyed()) return nullptr;
  if (o.tag == tag) return &o;
  for (int i = 0; i < o.transform().ChildCount(); ++i) {
    if (GameObject* g = FindTagIn(o.transform().GetChild(i)->gameObject(), tag)) return g;
  }
  return nullptr;
}
}  // namespace

GameObject* Scene::FindWithTag(std::string_view tag) const {
  for (GameObject* r : roots_) {
    if (GameObject* g = FindTagIn(*r, tag)) return g;
  }
  return nullptr;
}

GameObject* Scene::Find(std::string_view nameOrPath) const {
  size_t slash = nameOrPath.find('/');
  // "Canvas/HUD/Coins" splits into the root name "Canvas" and the path "HUD/Coins" below it. A
  // name without a slash is compared with roots only. If the path fails under one root, the next
  // root of that name is tried.
  std::string_view first = nameOrPath.substr(0, slash);
  for (GameObject* r : roots_) {
    if (!r->activeInHierarchy_ || r->destroyMarked_ || r->name != first) continue;
    if (slash == std::string_view::npos) return r;
    if (Transform* t = r->transform_.Find(nameOrPath.substr(slash + 1))) {
      if (t->owner_->activeInHierarchy_) return t->owner_;
    }
  }
  return nullptr;
}

// The flag goes on the topmost ancestor because UnloadAll looks at roots alone.
void Scene::MarkPersistent(GameObject& object) { object.transform_.Root()->owner_->persistent_ = true; }

void Scene::Destroy(GameObject* object, float delaySeconds) {
  if (!object || object->destroyMarked_) return;
  if (delaySeconds > 0.0f) {
    Ref<GameObject> ref(object);
    // The timer belongs to the object and holds a Ref, so if the object goes earlier, the call
    // does nothing. When it fires, Destroy runs again without a delay.
    engine_.routines().AddTimer(object->GetHandle(), delaySeconds, [ref] {
      if (GameObject* o = ref.Get()) o->scene().Destroy(o);
    });
    return;
  }
  MarkDestroyed(*object);
  destroyQueue_.push_back(object->GetHandle());
}

void Scene::MarkDestroyed(GameObject& o) {
  o.destroyMarked_ = true;
  for (auto& c : o.components_) {
    c->objectDestroyed_ = true;
    // The components stay live for now; their OnDisable comes with DestroyTree in the flush.
    RemoveFromLists(*c);
    Unqueue(*c);
  }
  for (int i = 0; i < o.transform_.ChildCount(); ++i) MarkDestroyed(o.transform_.GetChild(i)->gameObject());
}

void Scene::DestroyComponent(Component* component) {
  if (!component || component->destroyMarked_) return;
  component->destroyMarked_ = true;
  RemoveFromLists(*component);
  Unqueue(*component);
  destroyComponents_.push_back(component);
}

void Scene::FlushDestroyed() {
  for (int round = 0; round < 64 && (!destroyQueue_.empty() || !destroyComponents_.empty()); ++round) {
    // Components first: their objects are still whole.
    for (size_t i = 0; i < destroyComponents_.size(); ++i) DestroyComponentNow(*destroyComponents_[i]);
    destroyComponents_.clear();
    flushing_.swap(destroyQueue_);
    for (Handle h : flushing_) {
      // An object queued on its own and then again through its parent may already be freed with
      // that parent; its handle then finds nothing and is skipped.
      if (Object* o = handles_.Get(h)) DestroyTree(*static_cast<GameObject*>(o));
    }
    flushing_.clear();
  }
}

void Scene::DestroyComponentNow(Component& c) {
  GameObject& o = *c.owner_;
  if (o.destroyMarked_) return;  // goes with its object
  if (c.live_) {
    c.live_ = false;
    if (c.listens_) StopHearing(c);
    c.OnDisable();
  }
  if (c.created_) c.OnDestroy();
  DropConnections(c);
  engine_.routines().StopAllStartedBy(c.handle_);
  // Looked up after the callbacks, since they may have changed the component list.
  auto it = std::find_if(o.components_.begin(), o.components_.end(), [&](auto& p) { return p.get() == &c; });
  if (it == o.components_.end()) return;
  // Must come before the erase, which frees c and its handle with it.
  handles_.Remove(c.handle_);
  o.components_.erase(it);
}

void Scene::DestroyTree(GameObject& o) {
  // Detach first, so the parent's child list never holds a freed transform.
  if (Transform* p = o.transform_.Parent()) {
    std::erase(p->children_, &o.transform_);
    o.transform_.parent_ = nullptr;
  } else {
    std::erase(roots_, &o);
  }
  // OnDisable for the whole subtree, then OnDestroy, then free.
  o.activeSelf_ = false;
  // With its own switch off, the detached root becomes inactive, which runs OnDisable down the
  // subtree; a tree that was already inactive returns at once.
  Refresh(o);
  std::vector<GameObject*> order;
  order.push_back(&o);
  // The list grows while it is walked, giving parents before their children. Nothing is freed
  // until all OnDestroy calls are done, so these pointers hold through the loop below.
  for (size_t i = 0; i < order.size(); ++i) {
    for (Transform* c : order[i]->transform_.children_) order.push_back(c->owner_);
  }
  for (GameObject* g : order) {
    for (size_t i = 0; i < g->components_.size(); ++i) {
      Component& c = *g->components_[i];
      if (c.live_) {  // enabled again during teardown
        c.live_ = false;
        RemoveFromLists(c);
        if (c.listens_) StopHearing(c);
        c.OnDisable();
      }
      Unqueue(c);
      if (c.created_) {
        // Cleared before the call, so OnDestroy does not run twice for the same creation.
        c.created_ = false;
        c.OnDestroy();
      }
    }
  }
  FreeTree(o);
}

void Scene::FreeTree(GameObject& o) {
  // Children first; detach them so the parent's vector is not walked while it shrinks.
  while (!o.transform_.children_.empty()) {
    Transform* c = o.transform_.children_.back();
    o.transform_.children_.pop_back();
    c->parent_ = nullptr;
    FreeTree(*c->owner_);
  }
  // Done while the object's handle still resolves, because Retire looks the owner up to lower its
  // routine count.
  engine_.routines().StopAllOf(o.GetHandle());
  engine_.routines().CancelTimersOf(o.GetHandle());
  for (auto& c : o.components_) {
    RemoveFromLists(*c);
    Unqueue(*c);
    DropConnections(*c);
    handles_.Remove(c->handle_);
  }
  // Copied because reset() below destroys o, including its handle_, while the slot index is still
  // needed to reach owned_.
  Handle h = o.handle_;
  handles_.Remove(h);
  --objectCount_;
  owned_[h.index].reset();
}

void Scene::UnloadAll(bool includePersistent) {
  bool wasUnloading = unloading_;
  unloading_ = true;
  // Objects created during teardown (effects spawned from OnDisable) go too, in later rounds.
  for (int round = 0; round < 8; ++round) {
    // Gathered into a separate list because destroying a root erases it from roots_.
    std::vector<GameObject*> doomed;
    for (GameObject* r : roots_) {
      if (includePersistent || !r->persistent_) doomed.push_back(r);
    }
    if (doomed.empty()) break;
    for (GameObject* r : doomed) {
      if (!r->destroyMarked_) {
        MarkDestroyed(*r);
        destroyQueue_.push_back(r->GetHandle());
      }
    }
    FlushDestroyed();
  }
  // Restores the earlier value, so a nested unload does not clear the flag for the outer one.
  unloading_ = wasUnloading;
}

void Scene::Keep(Component& c, Connection connection) {
  std::vector<Connection>& kept = connections_[&c];
  const detail::EventList* list = connection.List();
  for (const Connection& k : kept) {
    // The same handler on the same event list is kept once; listening again changes nothing.
    if (k.List() == list && k.HandlerInfo().SameAs(connection.HandlerInfo())) return;
  }
  c.listens_ = true;
  // On a component that is not live, the connection is stored as it is and StartHearing resumes it
  // later.
  if (c.live_) connection.Resume();
  kept.push_back(std::move(connection));
}

void Scene::Forget(Component& c, const detail::EventList* list) {
  if (!list) return;
  auto it = connections_.find(&c);
  if (it == connections_.end()) return;
  // listens_ stays set even if no connection is left, so DropConnections still erases the map
  // entry.
  std::erase_if(it->second, [list](const Connection& k) { return k.List() == list; });
}

void Scene::StopHearing(Component& c) {
  auto it = connections_.find(&c);
  if (it == connections_.end()) return;
  for (Connection& k : it->second) k.Suspend();
}

void Scene::StartHearing(Component& c) {
  auto it = connections_.find(&c);
  if (it == connections_.end()) return;
  for (Connection& k : it->second) k.Resume();
}

void Scene::DropConnections(Component& c) {
  if (!c.listens_) return;
  c.listens_ = false;
  // The map is keyed by address, so the entry must go before the component is freed, or a new
  // component at the same address would take over its connections.
  connections_.erase(&c);
}

GameObject* Scene::Instantiate(const GameObject& original, Transform* parent) {
  RefRemapper remap;
  std::vector<Component*> cloned;
  GameObject* root = CloneTree(original, nullptr, remap, cloned);
  // Remapping waits until the whole tree is copied, since a Ref may point at something cloned
  // later. It comes before EndBuild, so OnCreate and OnEnable already see Refs into the copy.
  for (Component* c : cloned) {
    if (c->type_->remapRefs) c->type_->remapRefs(*c, remap);
  }
  EndBuild(*root, parent);
  return root;
}

GameObject* Scene::Instantiate(const GameObject& original, Vec3 position, Quat rotation, Transform* parent) {
  RefRemapper remap;
  std::vector<Component*> cloned;
  GameObject* root = CloneTree(original, nullptr, remap, cloned);
  for (Component* c : cloned) {
    if (c->type_->remapRefs) c->type_->remapRefs(*c, remap);
  }
  // Parented before the pose is set, so the pose is applied under the final parent. The root is
  // still being built, so nothing activates until EndBuild, which finds the parent in place and
  // just refreshes.
  if (parent) root->transform_.SetParent(parent, false);
  root->transform_.SetPosition(position);
  root->transform_.SetRotation(rotation);
  EndBuild(*root, parent);
  return root;
}

GameObject* Scene::CloneTree(const GameObject& original, Transform* parent, RefRemapper& remap,
                             std::vector<Component*>& cloned) {
  // Only the top of the copy is a root marked as being built. Children are linked to their parent
  // directly below, so they skip roots_ and the activation work of OnParentChanged.
  GameObject* o = parent ? NewObject(original.name) : BeginBuild(original.name);
  o->tag = original.tag;
  o->layer = original.layer;
  o->activeSelf_ = original.activeSelf_;
  o->transform_.localPosition_ = original.transform_.localPosition_;
  o->transform_.localRotation_ = original.transform_.localRotation_;
  o->transform_.localScale_ = original.transform_.localScale_;
  remap.Add(original, *o);
  if (parent) {
    o->transform_.parent_ = parent;
    parent->children_.push_back(&o->transform_);
  }
  for (auto& c : original.components_) {
    // A component already marked for destruction is not carried over to the copy.
    if (c->destroyMarked_) continue;
    if (!c->type_->clone) {
      engine_.log().Error("Instantiate: component '" + c->type_->name + "' on '" + original.name +
                          "' cannot be copied; the copy goes without it");
      continue;
    }
    std::unique_ptr<Component> copy(c->type_->clone(*c));
    Component* raw = copy.get();
    o->Attach(std::move(copy), *c->type_);
    // Pairs the original's handle with the copy, which is how Refs to this component are
    // redirected later.
    remap.Add(*c, *raw);
    cloned.push_back(raw);
  }
  for (Transform* child : original.transform_.children_) CloneTree(*child->owner_, &o->transform_, remap, cloned);
  return o;
}

}  // namespace engine
