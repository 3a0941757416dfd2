// What a song description says once it has been read: timed notes per track, the sung syllables and the
// conductor's tempo map. Ticks count from the start of the song at the song's division.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lyrovia::songgen {

// Where the words go in the written file.
enum class WordsLayout {
    karaoke,  // text events in a track of their own (the second one), "\" and "/" marking paragraphs and
              // lines
    lyrics    // lyric events in the melody track, a carriage return ending each line
};

struct Note {
    std::uint32_t tick = 0;
    std::uint32_t length = 0;
    std::uint8_t key = 0;
    std::uint8_t velocity = 0;
};

struct Syllable {
    std::uint32_t tick = 0;
    std::string text;      // without markers or the word-continues dash
    bool newLine = false;  // first syllable of a line
    bool newParagraph = false;
    bool wordContinues = false;  // the next syllable belongs to the same word
};

struct Track {
    std::string name;
    std::uint8_t channel = 0;  // 0..15; 9 is the percussion channel
    int program = -1;          // -1: no program change
    int volume = 100;
    int pan = 64;
    int reverb = 40;
    int chorus = 0;
    std::vector<Note> notes;
    std::vector<Syllable> syllables;  // only on the track that carries the words
};

struct Tempo {
    std::uint32_t tick = 0;
    int beatsPerMinute = 120;
};

struct Song {
    std::string title;
    std::string copyright;
    std::string language = "English";
    std::vector<std::string> info;
    WordsLayout layout = WordsLayout::lyrics;
    std::uint16_t division = 480;
    int beatsPerBar = 4;
    int beatUnit = 4;
    std::vector<Tempo> tempos;  // sorted by tick, the first at tick 0
    std::vector<Track> tracks;
    std::uint32_t endTick = 0;  // end of every track
};

}  // namespace lyrovia::songgen
