// A performance: plays segments on one software-synth port through an output, with PChannels, a
// master tempo factor and master volume, performance messages that pass tool graphs at queue time,
// segment states, and notifications that the owner polls.
//
// Control side: every public member, from any one thread at a time (they lock a mutex of the
// performance; none is real-time safe). A sequencer thread (or the owner of a stepped output) queues
// messages ahead of the render thread and calls the tools; the render thread only reads the ring.
#pragma once

#include "platform/music/audio_path.h"
#include "platform/music/bank_select.h"
#include "platform/music/diagnostics.h"
#include "platform/music/output.h"
#include "platform/music/pmsg.h"
#include "platform/music/segment.h"
#include "platform/music/tool.h"

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace lyrovia::music {

class Renderer;
class SynthPort;
class Timeline;

enum class NotificationOption : std::uint32_t {
    SegStart = 0,
    SegEnd = 1,
    SegAlmostEnd = 2,
    SegLoop = 3,
    SegAbort = 4
};

struct Notification {
    NotificationOption option = NotificationOption::SegStart;
    std::uint32_t segmentStateId = 0;
    MusicTime time = 0;
};

struct SegmentState {
    std::uint32_t id = 0;
    std::shared_ptr<const Segment> segment;
    MusicTime startTime = 0;   // performance music time at which the segment's start point sounds
    MusicTime startPoint = 0;  // the segment's own time it started from
    MusicTime endTime = 0;     // performance music time of its end
    bool stopped = false;
};

enum class InitResult { Ok, NoDriver, NoSynth };

class Performance {
public:
    Performance();
    ~Performance();
    Performance(const Performance&) = delete;
    Performance& operator=(const Performance&) = delete;

    // Opens the synth and the output device whose description matches (the default device when none
    // matches or the description is empty) of `provider`. NoDriver: no output device could be opened.
    // startOutput false: the output stays silent and its clock stands until startOutput(), so a song
    // played and set up before then starts from its first frame with everything in place.
    InitResult initAudio(int pchannels, const std::string& deviceDescription,
                         OutputProvider& provider = outputProvider(), bool startOutput = true);
    void startOutput();
    bool initialized() const { return renderer_ != nullptr; }
    // True once the output device has gone away (unplugged, its sound server ended): the performance
    // goes on in silence until it is closed down.
    bool outputLost();
    const std::string& initError() const { return initError_; }
    void closeDown();

    AudioPath* defaultAudioPath() { return audioPath_.get(); }
    ToolGraph& graph() { return graph_; }
    // Changes a graph of this performance (its own or an audio path's) safely against the sequencer.
    void insertTool(ToolGraph& graph, std::shared_ptr<Tool> tool, std::size_t position = 0);
    void removeTool(ToolGraph& graph, const Tool* tool);
    int pchannelCount() const { return pchannels_; }

    // Makes the presets that the segment's program changes select (with its bank selects) resident, so
    // they sound at once; the output keeps playing. Blocks on file I/O.
    bool download(const Segment& segment);
    // Undoes one download: once nothing plays, the presets that no downloaded segment needs are freed
    // (the channels holding them go back to their defaults).
    void unload(const Segment& segment);
    // The presets the synth holds resident (for tests and tools).
    std::vector<PresetId> residentPresets();
    // How many samples the synth holds in memory (for tests and tools); none when its soundfont keeps
    // presets whole or there is no synth.
    std::optional<std::size_t> loadedSamples();
    // The preset a synth channel plays (for tests and tools); none without a synth.
    std::optional<PresetId> channelPreset(int channel);
    // The soundfont file the synth loaded (for tests and tools); empty without a synth.
    std::string soundfontPath();

    // Plays a segment as the primary one from `startPoint`, as soon as possible; a primary segment
    // still playing is stopped first. Null when the performance is not initialised.
    std::shared_ptr<const SegmentState> playSegment(std::shared_ptr<const Segment> segment,
                                                    MusicTime startPoint);
    // Stops the segment's states (null: everything), at once.
    void stop(const Segment* segment);
    bool isPlaying(const Segment* segment);
    // The primary segment state sounding at a music time, or about to sound (played, waiting for
    // its start time), or null. A caller reading a position counts it from the start time.
    std::shared_ptr<const SegmentState> segmentStateAt(MusicTime time);

    MusicTime time();
    ReferenceTime referenceTime();
    ReferenceTime musicToReference(MusicTime time);
    MusicTime referenceToMusic(ReferenceTime time);

    void addSegmentNotifications();
    bool nextNotification(Notification& out);

    void setMasterTempo(float factor);
    float masterTempo();
    void setMasterVolume(std::int32_t hundredthsDb);
    std::int32_t masterVolume();

    PMsgPtr allocPMsg(std::uint32_t size);
    PMsgPtr clonePMsg(const PMsg& message);
    // Sends a stamped message: its next tool sees it when it is queued. False when not initialised. The
    // preset of an instrument change is made resident here, before the change is queued.
    bool sendPMsg(PMsgPtr message);
    // The MIDI channel a PChannel plays on; false for a PChannel the performance does not have.
    bool pchannelInfo(std::uint32_t pchannel, int& midiChannel) const;

    // Queues everything due before `untilFrame`. Sequencer thread or the stepped output's owner. False
    // when nothing waits to be queued later (no song plays, no message or note end is pending).
    bool pump(std::uint64_t untilFrame);
    // Called for every message as it leaves the graphs for the synth (sequencer thread). For tests
    // and tools that watch what is played.
    using OutputTap = std::function<void(const PMsg&)>;
    void setOutputTap(OutputTap tap);

private:
    struct NoteOff {
        MusicTime time;
        std::uint32_t segment;
        std::uint8_t channel;
        std::uint8_t key;
        bool operator>(const NoteOff& o) const { return time > o.time; }
    };
    ReferenceTime nowRef() const;
    ReferenceTime referenceAtFrame(std::uint64_t frame) const;
    std::uint64_t frameAt(ReferenceTime ref) const;
    void promoteNotifications(double nowMusic);
    void runMessage(PMsgPtr message, std::uint64_t nowFrame);
    void output(const PMsg& message, std::uint64_t nowFrame);
    bool pushRender(const struct RenderEvent& e);
    // Ends a held note at frame.
    void pushNoteOff(const NoteOff& off, std::uint64_t frame);
    // Ends the held note that is due first, at its frame (at the earliest `nowFrame`).
    void popNoteOff(std::uint64_t nowFrame);
    void stopState(SegmentState& state, bool notify);
    // The resident preset for a program change on a PChannel with its bank selects, loaded first when
    // it is not resident yet. None when the soundfont has nothing for it or it cannot be loaded.
    std::optional<PresetId> residentPresetFor(std::uint32_t pchannel, std::uint8_t program);
    // Makes a preset the soundfont holds resident (none when it holds nothing for it).
    std::optional<PresetId> makeResident(PresetId asked);
    // A note on a channel without an instrument: the channel is given its default first.
    bool selectDefault(std::uint32_t pchannel, const struct RenderEvent& note);
    // A system exclusive message that resets the channels' instruments or makes one a drum channel:
    // the instruments the synth selects for it are made resident first, and the channels are accounted
    // for. False when the message could not be handed over.
    bool pushSystemSysex(const struct RenderEvent& e);
    // Loads the synth and its soundfont the first time something is to be played: a performance made
    // only to be replaced (the engine makes one before its first song) never reads the soundfont.
    bool ensureSynth();
    // After an unload, once no song sounds: every voice ends and the channels holding a preset no loaded
    // song needs go back to their defaults, so that preset can be freed.
    void collectPresets();
    // Loads the presets of the program changes about to be queued (half a second ahead), so none is
    // read when it is queued.
    void lookAhead();
    // Frees the presets nothing needs: no loaded song opens with it, no program change ahead asks for
    // it, and no channel holds it or may still sound it (see Renderer::settledPrograms).
    void releaseUnused();
    // Hands the render thread a program change to `preset` (kNoPreset: none) at the frame, channel and
    // segment of `at`, and keeps account of what the channel holds.
    bool pushProgram(const struct RenderEvent& at, PresetId preset);
    // Counts a preset among those the channel may still sound.
    void holdPreset(std::size_t pchannel, PresetId preset);
    std::set<PresetId> neededPresets() const;
    bool songSounding();
    PMsgPtr messageFromEvent(const SegmentState& state, const SegmentEvent& e, MusicTime at);
    void sequencerLoop();

    std::recursive_mutex mutex_;
    std::mutex pumpMutex_;
    int pchannels_ = 0;
    std::string initError_;
    std::unique_ptr<SynthPort> port_;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<OutputStream> stream_;
    bool streamStarted_ = false;
    std::unique_ptr<Timeline> timeline_;
    std::unique_ptr<AudioPath> audioPath_;
    ToolGraph graph_;
    double sampleRate_ = 44100.0;
    std::uint64_t leadFrames_ = 0;

    std::shared_ptr<SegmentState> primary_;
    // The state whose first tick, and the state whose end, were handed to the render thread, with their
    // frames. The end lies the song's length in frames after the start, so every playing of a song lasts
    // the same number of frames wherever its start falls between two frames; its end is reported there.
    std::uint32_t startMarked_ = 0;
    std::uint64_t startMarkFrame_ = 0;
    std::uint32_t endMarked_ = 0;
    std::uint64_t endMarkFrame_ = 0;
    std::size_t nextEvent_ = 0;
    std::size_t nextTempo_ = 0;
    ReferenceTime queuedUntil_ = 0;
    std::deque<PMsgPtr> outbox_;
    std::vector<NoteOff> noteOffs_;  // a min-heap on time
    std::vector<std::int16_t> transpose_;
    std::vector<BankSelect> banks_;              // per PChannel, as the synth has been told
    std::vector<bool> drum_;                     // per PChannel, whether it plays drum kits
    bool gsMode_ = false;                        // a GS mode set has been handed to the synth
    std::vector<PresetId> selected_;             // per PChannel, the preset last handed over (or kNoPreset)
    std::vector<std::uint32_t> programsQueued_;  // per PChannel, program changes handed over
    std::vector<std::vector<PresetId>> held_;    // per PChannel, presets whose voices may still sound
    std::set<PresetId> wanted_;                  // presets of the program changes just ahead
    std::vector<std::pair<const Segment*, std::vector<PresetId>>> downloads_;
    bool collectPending_ = false;
    std::uint32_t nextStateId_ = 1;
    bool notifySegments_ = false;
    std::vector<Notification> planned_;  // by time, not yet due
    std::deque<Notification> ready_;
    float masterTempo_ = 1.0f;
    std::int32_t masterVolume_ = 0;
    OutputTap tap_;

    std::thread sequencer_;
    std::atomic<bool> quit_{false};
};

}  // namespace lyrovia::music
