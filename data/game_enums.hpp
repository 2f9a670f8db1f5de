#pragma once
// The game's shared enums: the state of a level and the graphics quality. They live below the
// subsystems that read them (music and sound pulse by state and quality) and the one that sets them.
#include <array>
#include <string_view>
#include <utility>

#include "data/util/enum_extend.hpp"

enum class GameState : int {
  None = 0, Idle = 1, LoadGame = 2, Init = 3, Ready = 4, Play = 5, Pause = 6, RebornContinue = 7,
  RebornCheckPoint = 8, WaitGameOver = 9, GameOver = 10, WaitComplete = 11, Complete = 12, Restart = 13,
  Next = 14, Tutorial = 15,
};

template <>
struct EnumNames<GameState> {
  static constexpr std::array<std::pair<GameState, std::string_view>, 16> values{{
      {GameState::None, "None"}, {GameState::Idle, "Idle"}, {GameState::LoadGame, "LoadGame"},
      {GameState::Init, "Init"}, {GameState::Ready, "Ready"}, {GameState::Play, "Play"},
      {GameState::Pause, "Pause"}, {GameState::RebornContinue, "RebornContinue"},
      {GameState::RebornCheckPoint, "RebornCheckPoint"}, {GameState::WaitGameOver, "WaitGameOver"},
      {GameState::GameOver, "GameOver"}, {GameState::WaitComplete, "WaitComplete"},
      {GameState::Complete, "Complete"}, {GameState::Restart, "Restart"}, {GameState::Next, "Next"},
      {GameState::Tutorial, "Tutorial"},
  }};
};

// The graphics quality the game runs at.
enum class Quality : int { Unknown = -1, Low = 0, Normal = 1, High = 2, Ultra = 3 };

template <>
struct EnumNames<Quality> {
  static constexpr std::array<std::pair<Quality, std::string_view>, 5> values{{
      {Quality::Unknown, "Unknown"}, {Quality::Low, "Low"}, {Quality::Normal, "Normal"},
      {Quality::High, "High"}, {Quality::Ultra, "Ultra"},
  }};
};
