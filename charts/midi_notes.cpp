// Charts from the bytes of a song. Kept apart from the loading and the difficulty analysis, which
// need the downloader and the data manager, so that a program building charts from files links
// neither.
#include <algorithm>

#include "charts/midi/midi_file_reader.hpp"
#include "charts/midi_helper.hpp"
#include "engine/core/log.hpp"

void MidiHelper::SetNoteDatas(std::shared_ptr<NoteList> notes) {
  instance->noteDatas = std::move(notes);
  instance->noteComboDatas = MidiUtils::GetComboData(instance->noteDatas.get());
}

void MidiHelper::GetNotesFromBytes(const LoadCallback& actionOnLoad, const std::vector<uint8_t>& bytes, MidiType midiType) {
  NotesCallback done = [actionOnLoad](std::shared_ptr<NoteList> chart) {
    if (actionOnLoad) actionOnLoad(1, std::move(chart));
  };
  if (midiType == MidiType::Default) GetNotes(done, MidiType::Default, bytes);
  else GetNotesByAma(done, midiType, bytes);
}

void MidiHelper::GetNotes(const NotesCallback& actionOnDone, MidiType midiType, const std::vector<uint8_t>& data) {
  auto call = [&actionOnDone](std::shared_ptr<NoteList> chart) {
    if (actionOnDone) actionOnDone(std::move(chart));
  };
  std::shared_ptr<NoteList> chart;
  try {
    MidiCS::MidiFile file = MidiCS::MidiFileReader::FromBytes(data);
    // The chart comes from the track whose notes were timed.
    const MidiCS::MidiTrack& track = file.NoteTrack();
    bool hasNoteOn = std::any_of(track.Messages.begin(), track.Messages.end(), [](const MidiCS::MidiMessage& m) {
      auto* on = std::get_if<MidiCS::Events::NoteOnEvent>(&m);
      return on && on->Velocity > 0;
    });
    if (!hasNoteOn) {
      call(nullptr);
      eng::log::error("[GetNotes] Ex: MidiTrack Null");
      return;
    }
    chart = std::make_shared<NoteList>(MidiUtils::MidiToNoteData(track, {}));
    std::string line = "[GetNotes]: Total: " + std::to_string(chart->size()) + " Difficulty: " + enumText(midiType);
    if (chart->empty()) eng::log::error(line);
    else eng::log::info(line);
    if (!instance) throw std::runtime_error("MidiHelper instance NULL");
    SetNoteDatas(chart);
  } catch (const std::exception& e) {
    eng::log::exception(std::string("[GetNotes] ") + e.what());
    call(nullptr);
    return;
  }
  call(chart);
}
