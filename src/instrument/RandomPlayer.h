// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The random button's player: on its own timer it strikes a key drawn at
// random and waits the interval drawn with it. It runs beside every mode of
// the instrument, which says where the strike goes (the active keyboard).
#include <cstdint>
#include <functional>
#include <memory>

namespace platform {
class Timer;
class TimerFactory;
}  // namespace platform
namespace song {
class UniformSource;
}

namespace instrument {

class RandomPlayer {
 public:
  static constexpr int kStartMs = 500;  // the first interval
  using Strike = std::function<void(std::int16_t key, std::int16_t holdTicks)>;

  // `timeOfDay` gives the seconds since midnight (the system clock when empty).
  RandomPlayer(platform::TimerFactory& timers, song::UniformSource* random, std::function<float()> timeOfDay,
               Strike strike);
  ~RandomPlayer();

  void toggle();
  bool isOn() const;
  int interval() const;

 private:
  void tick();

  song::UniformSource* random_;
  std::function<float()> timeOfDay_;
  Strike strike_;
  std::unique_ptr<platform::Timer> timer_;
};

}  // namespace instrument
