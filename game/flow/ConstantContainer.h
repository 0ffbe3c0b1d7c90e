/*
 * Holds camera names as compile-time string constants, grouped in a nested struct.
 */
#pragma once

#include <string_view>

namespace game {

struct ConstantContainer {
  struct CameraNames {
    static constexpr std::string_view PLAY_CAM = "PlayCam";
    static constexpr std::string_view WIN_CAM = "WinCam";
  };
};

}  // namespace game
