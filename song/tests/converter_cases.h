// Songs that convert, with the working copy each must give. Shared by the converter's own tests and the
// check of its working copies with an independent reader.
#pragma once

#include <string>
#include <vector>

#include "smf_builder.h"

namespace converter_cases {

using smf::Bytes;
using smf::Ev;
using smf::Track;

struct Case {
    std::string name;
    Bytes source;
    int addedTracks;
    std::vector<std::vector<Ev>> workingCopy;  // tracks of the working copy, events at absolute ticks
};

inline Bytes text(std::uint8_t type, const std::string& s) {
    Bytes b{0xFF, type, std::uint8_t(s.size())};
    b.insert(b.end(), s.begin(), s.end());
    return b;
}

inline const Bytes kTempo500k{0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20};
inline const Bytes kEnd{0xFF, 0x2F, 0x00};

inline Track conductor() { return Track().tempo(0, 500000).end(0); }
inline std::vector<Ev> conductorEvents() { return {{0, kTempo500k}, {0, kEnd}}; }

inline std::vector<Case> convertingCases() {
    std::vector<Case> cases;

    cases.push_back(
        {"conductor_then_one_channel_per_track",
         smf::file(1,
                   {Track().tempo(0, 500000).ev(0, {0xFF, 0x58, 0x04, 0x04, 0x02, 0x18, 0x08}).end(1920),
                    Track()
                        .ev(0, {0xF0, 0x05, 0x7E, 0x7F, 0x09, 0x01, 0xF7})
                        .ev(0, {0xC0, 0x05})
                        .ev(0, {0x90, 0x3C, 0x40})
                        .ev(96, {0x80, 0x3C, 0x40})
                        .ev(0, {0x90, 0x3E, 0x40})
                        .ev(96, {0x3E, 0x00})
                        .end(),
                    Track()
                        .ev(0, {0xC3, 0x10})
                        .ev(48, {0x93, 0x40, 0x50})
                        .ev(48, {0x40, 0x00})
                        .ev(10, {0xE3, 0x00, 0x40})
                        .end()},
                   480),
         0,
         {{{0, kTempo500k}, {0, {0xFF, 0x58, 0x04, 0x04, 0x02, 0x18, 0x08}}, {1920, kEnd}},
          {{0, {0xF0, 0x05, 0x7E, 0x7F, 0x09, 0x01, 0xF7}},
           {0, {0xC0, 0x05}},
           {0, {0x90, 0x3C, 0x40}},
           {96, {0x80, 0x3C, 0x40}},
           {96, {0x90, 0x3E, 0x40}},
           {192, {0x3E, 0x00}},
           {192, kEnd}},
          {{0, {0xC3, 0x10}},
           {48, {0x93, 0x40, 0x50}},
           {96, {0x40, 0x00}},
           {106, {0xE3, 0x00, 0x40}},
           {106, kEnd}}}});

    // Format 0: the meta events stay in the conductor track and the first channel met gets its own track
    // like every other, so nothing sounds or shows twice; the second channel is split off, running-status
    // event included, and every track gets an end-of-track of its own.
    cases.push_back({"format0_channels_2_and_5",
                     smf::file(0, {Track()
                                       .tempo(0, 500000)
                                       .meta(0, 0x03, "Song")
                                       .ev(0, {0x92, 0x3C, 0x40})
                                       .ev(0, {0x95, 0x40, 0x40})
                                       .ev(96, {0x40, 0x00})
                                       .ev(0, {0x82, 0x3C, 0x00})
                                       .end()}),
                     1,
                     {{{0, kTempo500k}, {0, text(0x03, "Song")}, {96, kEnd}},
                      {{0, {0x92, 0x3C, 0x40}}, {96, {0x82, 0x3C, 0x00}}, {96, kEnd}},
                      {{0, {0x95, 0x40, 0x40}}, {96, {0x40, 0x00}}, {96, kEnd}}}});

    cases.push_back(
        {"track_interleaving_channels_0_and_1",
         smf::file(1, {conductor(), Track()
                                        .meta(0, 0x03, "Piano")
                                        .ev(0, {0x90, 0x3C, 0x40})
                                        .ev(0, {0x91, 0x43, 0x40})
                                        .ev(10, {0x43, 0x00})
                                        .ev(0, {0x80, 0x3C, 0x00})
                                        .end(5)}),
         1,
         {conductorEvents(),
          {{0, text(0x03, "Piano")}, {0, {0x90, 0x3C, 0x40}}, {10, {0x80, 0x3C, 0x00}}, {15, kEnd}},
          {{0, {0x91, 0x43, 0x40}}, {10, {0x43, 0x00}}, {10, kEnd}}}});

    // Karaoke: the text track has no channel events, so it lands in channel 1's slot: track 2 of the
    // working copy when channel 0 plays, track 1 when it does not.
    {
        Track words =
            Track().meta(0, 0x01, "@KMIDI KARAOKE FILE").meta(96, 0x01, "Hel").meta(96, 0x01, "lo").end(0);
        std::vector<Ev> wordEvents = {{0, text(0x01, "@KMIDI KARAOKE FILE")},
                                      {96, text(0x01, "Hel")},
                                      {192, text(0x01, "lo")},
                                      {192, kEnd}};
        cases.push_back(
            {"karaoke_words_after_channel_0",
             smf::file(
                 1,
                 {conductor(), words,
                  Track().ev(0, {0xC0, 0x00}).ev(0, {0x90, 0x3C, 0x40}).ev(384, {0x80, 0x3C, 0x00}).end()}),
             0,
             {conductorEvents(),
              {{0, {0xC0, 0x00}}, {0, {0x90, 0x3C, 0x40}}, {384, {0x80, 0x3C, 0x00}}, {384, kEnd}},
              wordEvents}});
        cases.push_back(
            {"karaoke_words_as_track_1_without_channel_0",
             smf::file(
                 1,
                 {conductor(), words,
                  Track().ev(0, {0xC3, 0x00}).ev(0, {0x93, 0x3C, 0x40}).ev(384, {0x83, 0x3C, 0x00}).end()}),
             0,
             {conductorEvents(),
              wordEvents,
              {{0, {0xC3, 0x00}}, {0, {0x93, 0x3C, 0x40}}, {384, {0x83, 0x3C, 0x00}}, {384, kEnd}}}});
    }

    // Words that end before the music: the merged track keeps one end-of-track, at its end.
    cases.push_back({"words_merged_into_playing_channel_1",
                     smf::file(1, {conductor(), Track().meta(0, 0x01, "la").meta(50, 0x01, "li").end(0),
                                   Track()
                                       .ev(0, {0x91, 0x3C, 0x40})
                                       .ev(50, {0x81, 0x3C, 0x00})
                                       .ev(0, {0x91, 0x3E, 0x40})
                                       .ev(50, {0x81, 0x3E, 0x00})
                                       .end()}),
                     0,
                     {conductorEvents(),
                      {{0, {0x91, 0x3C, 0x40}},
                       {0, text(0x01, "la")},
                       {50, {0x81, 0x3C, 0x00}},
                       {50, {0x91, 0x3E, 0x40}},
                       {50, text(0x01, "li")},
                       {100, {0x81, 0x3E, 0x00}},
                       {100, kEnd}}}});

    // Two tracks on one channel: on equal ticks the earlier track's events come first, and a
    // running-status event that lands after the other track's status gets its own status byte.
    cases.push_back(
        {"one_channel_in_two_tracks",
         smf::file(1,
                   {conductor(), Track().ev(0, {0x90, 0x3C, 0x40}).ev(10, {0x3C, 0x00}).end(),
                    Track().ev(0, {0x90, 0x40, 0x40}).ev(5, {0xB0, 0x07, 0x64}).ev(5, {0x0A, 0x20}).end(20)}),
         0,
         {conductorEvents(),
          {{0, {0x90, 0x3C, 0x40}},
           {0, {0x90, 0x40, 0x40}},
           {5, {0xB0, 0x07, 0x64}},
           {10, {0x90, 0x3C, 0x00}},
           {10, {0xB0, 0x0A, 0x20}},
           {30, kEnd}}}});

    cases.push_back({"two_word_tracks_merge_in_time_order",
                     smf::file(1, {conductor(), Track().meta(0, 0x01, "A").meta(20, 0x01, "C").end(),
                                   Track().meta(10, 0x01, "B").end(),
                                   Track().ev(0, {0x90, 0x3C, 0x40}).ev(40, {0x80, 0x3C, 0x00}).end()}),
                     0,
                     {conductorEvents(),
                      {{0, {0x90, 0x3C, 0x40}}, {40, {0x80, 0x3C, 0x00}}, {40, kEnd}},
                      {{0, text(0x01, "A")}, {10, text(0x01, "B")}, {20, text(0x01, "C")}, {20, kEnd}}}});

    {
        Bytes source = smf::header(0x0101, 3);
        for (const Track& t :
             {conductor(), Track(), Track().ev(0, {0x90, 0x3C, 0x40}).ev(7, {0x3C, 0x00}).end()}) {
            Bytes c = smf::chunk(t.data);
            source.insert(source.end(), c.begin(), c.end());
        }
        cases.push_back({"format_word_0x0101_and_an_empty_track",
                         source,
                         0,
                         {conductorEvents(), {{0, {0x90, 0x3C, 0x40}}, {7, {0x3C, 0x00}}, {7, kEnd}}}});
    }
    // Nothing to play: the working copy still has one track, so that it can be read back.
    cases.push_back({"tracks_without_events", smf::file(1, {Track(), Track()}), 0, {{{0, kEnd}}}});
    return cases;
}

}  // namespace converter_cases
