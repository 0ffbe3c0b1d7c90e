#pragma once
// The shared pool of audio sources the weapons play their shots on: poolSize copies of one
// audio-source template, made when the pool starts, never more. A shot takes the first source, in
// creation order, that is not playing.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class AudioSource;
class Template;
}  // namespace engine

namespace game {

class AudioSourcePool : public engine::Component {
 public:
  // With the other pools: before the weapons look it up.
  static constexpr int kStartPriority = -60;
  static void DescribeFields(engine::TypeBuilder<AudioSourcePool>& r);

  AudioSourcePool() = default;
  // Designer fields only.
  AudioSourcePool(const AudioSourcePool& other)
      : Component(other), poolSize(other.poolSize), audioSourcePrefab(other.audioSourcePrefab) {}

  int poolSize = 30;
  // A template with an AudioSource on its root.
  const engine::Template* audioSourcePrefab = nullptr;
  std::vector<engine::Ref<engine::AudioSource>> audioSources;

  void OnStart() override;

  // The first source that is not playing, or nullptr when all are busy.
  engine::AudioSource* GetAvailableAudioSource() const;
};

}  // namespace game
