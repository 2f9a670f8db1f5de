#pragma once
// The save record as a .NET binary stream: the bytes that the platform's binary formatter writes
// for the same classes, so save files move between this game and the .NET build.
//
// Classes go under their plain names in one library, enums as value objects with `value__`, lists
// as the platform's generic List with `_items`, `_size` and `_version`. Reading builds the records
// as the formatter does, without constructors: every field starts zero, false or none and takes
// the stream's value, matched by name; unknown members are skipped; a class other than the one a
// field holds is an error.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "data/records.hpp"
#include "engine/io/nrbf.hpp"

// The library the record classes belong to, as the .NET build names its code.
inline const std::string kRecordLibrary = "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

std::vector<uint8_t> GameDataToNrbf(const GameData& data);
// The record as the object graph the stream holds; GameDataToNrbf writes the same bytes as
// eng::nrbf::write of this graph, only without building it.
eng::nrbf::Graph GameDataToGraph(const GameData& data);
// Throws eng::nrbf::Error for a stream that is not a GameData.
std::shared_ptr<GameData> GameDataFromNrbf(std::span<const uint8_t> bytes);
// The record held by a graph eng::nrbf::read gave; GameDataFromNrbf reads the usual streams
// without the graph and comes back to this for any other, so both give the same record or the
// same error.
std::shared_ptr<GameData> GameDataFromGraph(const eng::nrbf::Graph& graph);
