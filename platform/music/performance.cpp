#include "platform/music/performance.h"

#include "platform/music/renderer.h"
#include "platform/music/synth_port.h"
#include "platform/music/system_sysex.h"
#include "platform/music/timeline.h"

#include <fluidsynth.h>
#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace lyrovia::music {

namespace {
constexpr std::uint64_t kDeviceLeadFrames = 2048;     // a segment starts this far ahead of what sounds
constexpr std::uint64_t kDeviceHorizonFrames = 4096;  // the sequencer queues this far ahead
// The sequencer sleeps until the render thread has used this much of what it queued: about one period
// of a sound server's device, so it wakes once per period rather than on a clock of its own.
constexpr std::uint64_t kRefillFrames = 2048;
constexpr int kMaxMessagesPerPump = 200000;
// How far ahead of the queue the song's program changes have their presets loaded: ample for a load,
// short enough that a song going through instruments holds about what it sounds.
constexpr ReferenceTime kLookAhead = kReferencePerSecond / 2;
}  // namespace

Performance::Performance() : timeline_(std::make_unique<Timeline>()) {}

Performance::~Performance() { closeDown(); }

InitResult Performance::initAudio(int pchannels, const std::string& deviceDescription,
                                  OutputProvider& provider, bool startOutput) {
    closeDown();
    std::lock_guard lock(mutex_);
    pchannels_ = std::clamp(pchannels, 1, kMaxPChannels);
    const audio::PcmFormat format{44100, 2, 16};
    sampleRate_ = format.sampleRate;
    if (initError_ = SynthPort::soundfontProblem(); !initError_.empty()) return InitResult::NoSynth;
    renderer_ = std::make_unique<Renderer>(format);
    const int device = deviceDescription.empty() ? -1 : findDevice(provider.devices(), deviceDescription);
    Renderer* renderer = renderer_.get();
    stream_ = provider.open(
        device, format, [renderer](std::uint8_t* out, std::size_t bytes) { renderer->render(out, bytes); },
        [this](std::uint64_t untilFrame) { return pump(untilFrame); });
    if (!stream_) {
        initError_ = "No audio output device could be opened";
        renderer_.reset();
        return InitResult::NoDriver;
    }
    initError_.clear();
    timeline_ = std::make_unique<Timeline>();
    audioPath_ = std::make_unique<AudioPath>(*renderer_, format);
    transpose_.assign(static_cast<std::size_t>(pchannels_), 0);
    banks_.assign(static_cast<std::size_t>(pchannels_), BankSelect{});
    drum_.clear();
    for (int pch = 0; pch < pchannels_; ++pch)
        drum_.push_back(isDrumPChannel(static_cast<std::uint32_t>(pch)));
    gsMode_ = false;
    selected_.assign(static_cast<std::size_t>(pchannels_), kNoPreset);
    held_.assign(static_cast<std::size_t>(pchannels_), {});
    programsQueued_.assign(static_cast<std::size_t>(pchannels_), 0);
    leadFrames_ = stream_->stepped() ? 0 : kDeviceLeadFrames;
    if (startOutput) {
        stream_->start();
        streamStarted_ = true;
    }
    if (!stream_->stepped()) {
        quit_ = false;
        sequencer_ = std::thread([this] { sequencerLoop(); });
    }
    return InitResult::Ok;
}

void Performance::closeDown() {
    if (sequencer_.joinable()) {
        quit_ = true;
        renderer_->poke();
        sequencer_.join();
    }
    // Before the locks: a stepped stream with a thread of its own may be waiting for them in pump().
    if (stream_) stream_->stop();
    std::lock_guard pumpLock(pumpMutex_);
    std::lock_guard lock(mutex_);
    stream_.reset();
    streamStarted_ = false;
    audioPath_.reset();
    if (renderer_) renderer_->collectRetired(true);
    renderer_.reset();
    port_.reset();
    primary_.reset();
    outbox_.clear();
    noteOffs_.clear();
    planned_.clear();
    ready_.clear();
    downloads_.clear();
    collectPending_ = false;
    wanted_.clear();
}

void Performance::startOutput() {
    std::lock_guard lock(mutex_);
    if (!stream_ || streamStarted_) return;
    stream_->start();
    streamStarted_ = true;
}

bool Performance::outputLost() {
    std::lock_guard lock(mutex_);
    return stream_ && stream_->lost();
}

void Performance::sequencerLoop() {
    // No clock of its own: it queues a window ahead, then sleeps until the render thread has used up
    // part of it, or until a control change pokes it. With nothing left to queue it sleeps until poked.
    while (!quit_) {
        const std::uint32_t seen = renderer_->wakeups();
        const std::uint64_t rendered = renderer_->framesRendered();
        const bool more = pump(rendered + kDeviceHorizonFrames);
        renderer_->wakeWhenRendered(more ? rendered + kRefillFrames : 0);
        if (!quit_) renderer_->waitForWake(seen);
    }
}

void Performance::insertTool(ToolGraph& graph, std::shared_ptr<Tool> tool, std::size_t position) {
    std::lock_guard lock(mutex_);
    graph.insertTool(std::move(tool), position);
}

void Performance::removeTool(ToolGraph& graph, const Tool* tool) {
    std::lock_guard lock(mutex_);
    graph.removeTool(tool);
}

bool Performance::ensureSynth() {
    if (port_) return true;
    if (!renderer_) return false;
    auto port = std::make_unique<SynthPort>(sampleRate_, kMaxPChannels);
    if (!port->synth()) {
        initError_ = port->error();
        return false;
    }
    port_ = std::move(port);
    renderer_->attachSynth(port_->synth(), port_->soundfontId(), port_->sampleLifetimes());
    return true;
}

bool Performance::download(const Segment& segment) {
    std::lock_guard lock(mutex_);
    if (!ensureSynth()) return false;
    std::vector<PresetId> presets;
    // The instruments the song opens with, its first second: those it takes up later are loaded shortly
    // before their program changes are queued, and freed once no channel sounds them, so a song that
    // goes through many instruments holds few at a time.
    const auto opening = static_cast<MusicTime>(kTicksPerQuarter * 1e6 / segment.tempoAt(0));
    for (PresetId asked : presetsAskedFor(segment, opening))
        if (auto preset = port_->resolve(asked);
            preset && std::find(presets.begin(), presets.end(), *preset) == presets.end())
            presets.push_back(*preset);
    {
        // Loading takes its time; the output plays on, holding back only program changes meanwhile.
        Renderer::PresetHold hold(*renderer_);
        // One that fails to load is tried again when its program change is queued, and dropped then.
        for (PresetId preset : presets)
            port_->pin(preset);
    }
    downloads_.emplace_back(&segment, std::move(presets));
    return true;
}

void Performance::unload(const Segment& segment) {
    std::lock_guard lock(mutex_);
    auto it = std::find_if(downloads_.begin(), downloads_.end(),
                           [&](const auto& d) { return d.first == &segment; });
    if (it == downloads_.end()) return;
    downloads_.erase(it);
    collectPending_ = true;
    collectPresets();
    if (renderer_) renderer_->poke();  // the sequencer finishes the job across render blocks
}

std::set<PresetId> Performance::neededPresets() const {
    std::set<PresetId> needed;
    for (const auto& [segment, presets] : downloads_)
        needed.insert(presets.begin(), presets.end());
    return needed;
}

bool Performance::songSounding() {
    return primary_ && !primary_->stopped && timeline_->musicAt(nowRef()) < primary_->endTime;
}

void Performance::collectPresets() {
    if (!collectPending_ || !port_ || !renderer_ || songSounding()) return;
    const std::set<PresetId> needed = neededPresets();
    const std::uint64_t now = renderer_->framesRendered();
    RenderEvent off;
    off.frame = now;
    off.type = RenderEventType::AllSoundsOff;
    off.channel = 0xFF;
    if (!pushRender(off)) return;  // the ring is full: next time
    for (int pch = 0; pch < pchannels_; ++pch) {
        const PresetId held = selected_[static_cast<std::size_t>(pch)];
        if (held == kNoPreset || needed.count(held)) continue;
        // The channel lets go of its instrument; a later note gives it its default again.
        RenderEvent at = off;
        at.channel = static_cast<std::uint8_t>(pch);
        if (!pushProgram(at, kNoPreset)) return;
    }
    collectPending_ = false;
}

bool Performance::pushProgram(const RenderEvent& at, PresetId preset) {
    RenderEvent e = at;
    e.type = RenderEventType::Program;
    e.sysexLength = 0;
    e.data1 = preset == kNoPreset ? 0 : static_cast<std::uint8_t>(preset.program);
    e.value14 = preset == kNoPreset ? kNoBank : static_cast<std::uint16_t>(preset.bank);
    if (!pushRender(e)) return false;
    const auto pch = static_cast<std::size_t>(e.channel);
    selected_[pch] = preset;
    ++programsQueued_[pch];
    holdPreset(pch, preset);
    return true;
}

void Performance::holdPreset(std::size_t pchannel, PresetId preset) {
    auto& held = held_[pchannel];
    if (preset != kNoPreset && std::find(held.begin(), held.end(), preset) == held.end())
        held.push_back(preset);
}

std::optional<PresetId> Performance::makeResident(PresetId asked) {
    const auto preset = port_ ? port_->resolve(asked) : std::nullopt;
    if (!preset) return std::nullopt;
    if (!port_->resident(*preset)) {
        Renderer::PresetHold hold(*renderer_);
        if (!port_->pin(*preset)) return std::nullopt;
    }
    return preset;
}

bool Performance::selectDefault(std::uint32_t pchannel, const RenderEvent& note) {
    const auto preset = makeResident(defaultPreset(drum_[pchannel]));
    return preset && pushProgram(note, *preset);
}

bool Performance::pushSystemSysex(const RenderEvent& e) {
    const SysexAction action = classifySysex(e.sysex, e.sysexLength, gsMode_);
    if (action.effect == SysexEffect::None) return pushRender(e);
    if (action.effect == SysexEffect::RhythmPart && action.channel >= pchannels_) return pushRender(e);
    // The synth puts the channels it resets on the piano or the standard kit; both are resident before
    // it does, and each channel holds them until its voices are gone.
    const PresetId piano = makeResident(defaultPreset(false)).value_or(kNoPreset);
    const PresetId kit = makeResident(defaultPreset(true)).value_or(kNoPreset);
    if (!pushRender(e)) return false;
    auto holdDefaults = [&](std::size_t pch) {
        holdPreset(pch, piano);
        holdPreset(pch, kit);
    };
    RenderEvent at = e;
    if (action.effect == SysexEffect::Reset) {
        gsMode_ = action.gsMode;
        std::fill(banks_.begin(), banks_.end(), BankSelect{});
        for (int pch = 0; pch < pchannels_; ++pch) {
            const auto c = static_cast<std::size_t>(pch);
            drum_[c] = isDrumPChannel(static_cast<std::uint32_t>(pch));
            holdDefaults(c);
            // Then every channel lets go of it again: a channel's next note gives it its default.
            at.channel = static_cast<std::uint8_t>(pch);
            pushProgram(at, kNoPreset);
        }
        return true;
    }
    // A drum channel from here on, or a melodic one again, on its default instrument.
    const auto c = static_cast<std::size_t>(action.channel);
    drum_[c] = action.drum;
    holdDefaults(c);
    at.channel = static_cast<std::uint8_t>(action.channel);
    pushProgram(at, action.drum ? kit : piano);
    return true;
}

void Performance::lookAhead() {
    wanted_.clear();
    if (!port_) return;
    // Program changes waiting in the outbox (sent, or the start of a song), with the bank selects
    // before them, then the song's own up to half a second past what is queued.
    std::vector<BankSelect> banks = banks_;
    std::vector<bool> holds(selected_.size());
    for (std::size_t pch = 0; pch < selected_.size(); ++pch)
        holds[pch] = selected_[pch] != kNoPreset;
    auto want = [&](std::uint32_t pch, std::uint8_t program) {
        if (pch >= banks.size()) return;
        if (auto preset = port_->resolve({soundfontBank(banks[pch], drum_[pch]), program & 0x7F}))
            wanted_.insert(*preset);
        holds[pch] = true;
    };
    // A channel without an instrument that is to play a note is given its default first.
    auto play = [&](std::uint32_t pch) {
        if (pch >= holds.size() || holds[pch]) return;
        if (auto preset = port_->resolve(defaultPreset(drum_[pch]))) wanted_.insert(*preset);
        holds[pch] = true;
    };
    for (const auto& m : outbox_) {
        if (m->type == PMSGT_MIDI && (m->status & 0xF0) == 0xB0 && m->pchannel < banks.size())
            applyBankSelect(banks[m->pchannel], m->byte1, m->byte2);
        if (m->type == PMSGT_PATCH) want(m->pchannel, m->instrument);
        if (m->type == PMSGT_NOTE) play(m->pchannel);
    }
    if (primary_ && !primary_->stopped) {
        const Segment& seg = *primary_->segment;
        const double aheadMusic = timeline_->musicAt(std::max(nowRef(), queuedUntil_) + kLookAhead);
        const double until = aheadMusic - primary_->startTime + primary_->startPoint;
        for (std::size_t i = nextEvent_; i < seg.events.size() && seg.events[i].time <= until; ++i) {
            const SegmentEvent& e = seg.events[i];
            if (e.pchannel >= banks.size()) continue;
            if (e.kind == SegmentEventKind::Midi && e.status == 0xB0)
                applyBankSelect(banks[e.pchannel], e.data1, e.data2);
            else if (e.kind == SegmentEventKind::Patch)
                want(e.pchannel, e.data1);
            else if (e.kind == SegmentEventKind::Note)
                play(e.pchannel);
        }
    }
    std::vector<PresetId> missing;
    for (PresetId preset : wanted_)
        if (!port_->resident(preset)) missing.push_back(preset);
    if (missing.empty()) return;
    Renderer::PresetHold hold(*renderer_);
    for (PresetId preset : missing)
        port_->pin(preset);
}

void Performance::releaseUnused() {
    if (!port_) return;
    port_->collect();
    std::set<PresetId> keep = neededPresets();
    keep.insert(wanted_.begin(), wanted_.end());
    for (std::size_t pch = 0; pch < held_.size(); ++pch) {
        // A channel whose program changes have all been applied and outlived holds only its preset.
        if (renderer_->settledPrograms(static_cast<int>(pch)) == programsQueued_[pch]) {
            held_[pch].clear();
            holdPreset(pch, selected_[pch]);
        }
        keep.insert(held_[pch].begin(), held_[pch].end());
    }
    std::vector<PresetId> unneeded;
    for (PresetId preset : port_->residentPresets())
        if (!keep.count(preset)) unneeded.push_back(preset);
    if (unneeded.empty()) return;
    {
        Renderer::PresetHold hold(*renderer_);
        for (PresetId preset : unneeded)
            port_->unpin(preset);
    }
    // The samples were many small blocks amid others: without a trim the allocator keeps their pages,
    // and the process stays as large as it was with both the old and the new instruments loaded. While
    // a song plays they are left to the allocator: its next instruments reuse them, instead of faulting
    // in fresh pages (which costs the song's changes of instrument more than a third of their loading).
    if (!songSounding()) malloc_trim(0);
}

std::string Performance::soundfontPath() {
    std::lock_guard lock(mutex_);
    return port_ ? port_->soundfontPath() : std::string();
}

std::vector<PresetId> Performance::residentPresets() {
    std::lock_guard lock(mutex_);
    if (!port_) return {};
    return {port_->residentPresets().begin(), port_->residentPresets().end()};
}

std::optional<std::size_t> Performance::loadedSamples() {
    std::lock_guard lock(mutex_);
    if (!port_ || !port_->sampleLifetimes()) return std::nullopt;
    return port_->sampleLifetimes()->loadedSamples();
}

std::optional<PresetId> Performance::channelPreset(int channel) {
    std::lock_guard lock(mutex_);
    if (!port_ || !port_->synth()) return std::nullopt;
    // The synth is the render thread's: read it only while that thread changes no program.
    Renderer::PresetHold hold(*renderer_);
    fluid_preset_t* preset = fluid_synth_get_channel_preset(port_->synth(), channel);
    if (!preset) return std::nullopt;
    return PresetId{fluid_preset_get_banknum(preset), fluid_preset_get_num(preset)};
}

std::optional<PresetId> Performance::residentPresetFor(std::uint32_t pchannel, std::uint8_t program) {
    if (!port_ || pchannel >= banks_.size()) return std::nullopt;
    return makeResident({soundfontBank(banks_[pchannel], drum_[pchannel]), program & 0x7F});
}

ReferenceTime Performance::nowRef() const {
    return renderer_ ? referenceAtFrame(renderer_->framesRendered()) : 0;
}

ReferenceTime Performance::referenceAtFrame(std::uint64_t frame) const {
    return static_cast<ReferenceTime>(
        std::llround(static_cast<double>(frame) * kReferencePerSecond / sampleRate_));
}

std::uint64_t Performance::frameAt(ReferenceTime ref) const {
    if (ref <= 0) return 0;
    return static_cast<std::uint64_t>(
        std::llround(static_cast<double>(ref) * sampleRate_ / kReferencePerSecond));
}

std::shared_ptr<const SegmentState> Performance::playSegment(std::shared_ptr<const Segment> segment,
                                                             MusicTime startPoint) {
    std::lock_guard lock(mutex_);
    if (!renderer_ || !segment || !ensureSynth()) return nullptr;
    if (primary_ && !primary_->stopped) stopState(*primary_, true);

    const std::uint64_t startFrame = renderer_->framesRendered() + leadFrames_;
    const ReferenceTime startRef = static_cast<ReferenceTime>(
        std::llround(static_cast<double>(startFrame) * kReferencePerSecond / sampleRate_));
    const double startMusic =
        std::ceil(std::max(timeline_->musicAt(startRef), timeline_->musicAt(queuedUntil_)));

    auto state = std::make_shared<SegmentState>();
    state->id = nextStateId_++;
    state->segment = segment;
    state->startPoint = std::clamp<MusicTime>(startPoint, 0, std::max<MusicTime>(segment->length, 0));
    state->startTime = static_cast<MusicTime>(startMusic);
    state->endTime = state->startTime + (segment->length - state->startPoint);
    timeline_->setTempoAt(state->startTime, segment->tempoAt(state->startPoint));

    const auto& events = segment->events;
    nextEvent_ = static_cast<std::size_t>(
        std::lower_bound(events.begin(), events.end(), state->startPoint,
                         [](const SegmentEvent& e, MusicTime t) { return e.time < t; }) -
        events.begin());
    nextTempo_ = static_cast<std::size_t>(
        std::upper_bound(segment->tempoMap.begin(), segment->tempoMap.end(), state->startPoint,
                         [](MusicTime t, const TempoChange& c) { return t < c.time; }) -
        segment->tempoMap.begin());

    // Starting inside the song: the programs and controllers in effect at the start point come first,
    // each channel's bank selects before its program. The song's own bank selects count from its start.
    std::fill(banks_.begin(), banks_.end(), BankSelect{});
    std::map<std::pair<int, int>, const SegmentEvent*> chase;
    for (std::size_t i = 0; i < nextEvent_; ++i) {
        const SegmentEvent& e = events[i];
        if (e.kind == SegmentEventKind::Patch) chase[{e.pchannel, -1}] = &e;
        if (e.kind == SegmentEventKind::Midi && e.status == 0xB0) {
            const int order = e.data1 == 0 ? -3 : e.data1 == 32 ? -2 : e.data1;
            chase[{e.pchannel, order}] = &e;
        }
        if (e.kind == SegmentEventKind::Midi && e.status == 0xE0) chase[{e.pchannel, 128}] = &e;
    }
    primary_ = state;
    for (const auto& [key, e] : chase)
        outbox_.push_back(messageFromEvent(*state, *e, state->startTime));

    if (notifySegments_) {
        planned_.push_back({NotificationOption::SegStart, state->id, state->startTime});
        planned_.push_back({NotificationOption::SegEnd, state->id, state->endTime});
        std::stable_sort(planned_.begin(), planned_.end(),
                         [](const Notification& a, const Notification& b) { return a.time < b.time; });
    }
    // The programs in effect at the start point and those just after it are loaded now, by the caller;
    // from here on the look-ahead keeps what the song needs, so its opening instruments are not held
    // for it any longer.
    lookAhead();
    for (auto& [downloaded, presets] : downloads_)
        if (downloaded == segment.get()) presets.clear();
    renderer_->poke();
    return state;
}

void Performance::stopState(SegmentState& state, bool notify) {
    if (state.stopped) return;
    // Whatever was due before the stop is still reported.
    promoteNotifications(timeline_->musicAt(nowRef()));
    state.stopped = true;
    const std::uint64_t now = renderer_ ? renderer_->framesRendered() : 0;
    RenderEvent flush;
    flush.frame = now;
    flush.type = RenderEventType::FlushSegment;
    flush.segment = state.id;
    pushRender(flush);
    std::vector<NoteOff> kept;
    for (const auto& off : noteOffs_) {
        if (off.segment != state.id) {
            kept.push_back(off);
            continue;
        }
        pushNoteOff(off, now);
    }
    noteOffs_ = std::move(kept);
    std::make_heap(noteOffs_.begin(), noteOffs_.end(), std::greater<>());
    // A held sustain pedal would keep the song's last notes ringing.
    for (int ch = 0; ch < std::min(pchannels_, 16); ++ch) {
        RenderEvent e;
        e.frame = now;
        e.type = RenderEventType::Control;
        e.channel = static_cast<std::uint8_t>(ch);
        e.data1 = 64;
        pushRender(e);
    }
    std::erase_if(outbox_, [&](const PMsgPtr& m) { return m->segmentStateId == state.id; });
    const double nowMusic = timeline_->musicAt(nowRef());
    std::erase_if(planned_, [&](const Notification& n) { return n.segmentStateId == state.id; });
    if (notify && notifySegments_ && nowMusic < state.endTime)
        ready_.push_back({NotificationOption::SegAbort, state.id, static_cast<MusicTime>(nowMusic)});
}

void Performance::stop(const Segment* segment) {
    std::lock_guard lock(mutex_);
    if (!renderer_) return;
    if (primary_ && (!segment || primary_->segment.get() == segment)) stopState(*primary_, true);
    if (!segment) {
        const std::uint64_t now = renderer_->framesRendered();
        for (const auto& off : noteOffs_)
            pushNoteOff(off, now);
        noteOffs_.clear();
        outbox_.clear();
        RenderEvent all;
        all.frame = now;
        all.type = RenderEventType::AllNotesOff;
        all.channel = 0xFF;
        pushRender(all);
    }
}

bool Performance::isPlaying(const Segment* segment) {
    std::lock_guard lock(mutex_);
    if (!renderer_ || !primary_ || primary_->stopped) return false;
    if (segment && primary_->segment.get() != segment) return false;
    return timeline_->musicAt(nowRef()) < primary_->endTime;
}

std::shared_ptr<const SegmentState> Performance::segmentStateAt(MusicTime time) {
    std::lock_guard lock(mutex_);
    if (!renderer_ || !primary_ || primary_->stopped) return nullptr;
    // A segment played a moment ago starts after what is already queued for the device; until then
    // the state it replaced is stopped and nothing else sounds, so the waiting state is the one a
    // caller means. Without it a song seems to stop for up to the queue's length after every restart.
    if (time >= primary_->endTime) return nullptr;
    return primary_;
}

MusicTime Performance::time() {
    std::lock_guard lock(mutex_);
    return static_cast<MusicTime>(std::floor(timeline_->musicAt(nowRef())));
}

ReferenceTime Performance::referenceTime() {
    std::lock_guard lock(mutex_);
    return nowRef();
}

ReferenceTime Performance::musicToReference(MusicTime time) {
    std::lock_guard lock(mutex_);
    return timeline_->referenceAt(time);
}

MusicTime Performance::referenceToMusic(ReferenceTime time) {
    std::lock_guard lock(mutex_);
    return static_cast<MusicTime>(std::floor(timeline_->musicAt(time)));
}

void Performance::addSegmentNotifications() {
    std::lock_guard lock(mutex_);
    notifySegments_ = true;
}

void Performance::promoteNotifications(double nowMusic) {
    // The end of a song whose end frame the render thread knows is reported on that frame, when the
    // buffer's effects have seen it.
    const std::uint64_t rendered = renderer_ ? renderer_->framesRendered() : 0;
    auto isDue = [&](const Notification& n) {
        if (n.option == NotificationOption::SegEnd && n.segmentStateId == endMarked_)
            return rendered >= endMarkFrame_;
        return n.time <= nowMusic;
    };
    std::size_t due = 0;
    while (due < planned_.size() && isDue(planned_[due]))
        ++due;
    for (std::size_t i = 0; i < due; ++i)
        ready_.push_back(planned_[i]);
    planned_.erase(planned_.begin(), planned_.begin() + static_cast<std::ptrdiff_t>(due));
}

bool Performance::nextNotification(Notification& out) {
    std::lock_guard lock(mutex_);
    if (!renderer_) return false;
    promoteNotifications(timeline_->musicAt(nowRef()));
    if (ready_.empty()) return false;
    out = ready_.front();
    ready_.pop_front();
    return true;
}

void Performance::setMasterTempo(float factor) {
    std::lock_guard lock(mutex_);
    if (!(factor >= 0.01f && factor <= 100.0f)) return;
    masterTempo_ = factor;
    // What is queued already keeps its frames; the new rate starts where the queue ends.
    timeline_->setFactorAt(std::max(nowRef(), queuedUntil_), factor);
}

float Performance::masterTempo() {
    std::lock_guard lock(mutex_);
    return masterTempo_;
}

void Performance::setMasterVolume(std::int32_t hundredthsDb) {
    std::lock_guard lock(mutex_);
    masterVolume_ = std::clamp(hundredthsDb, -10000, 2000);
    if (renderer_) renderer_->setMasterGain(gainOfHundredthsDb(masterVolume_));
}

std::int32_t Performance::masterVolume() {
    std::lock_guard lock(mutex_);
    return masterVolume_;
}

PMsgPtr Performance::allocPMsg(std::uint32_t size) {
    auto message = std::make_unique<PMsg>();
    message->size = size;
    return message;
}

PMsgPtr Performance::clonePMsg(const PMsg& message) { return std::make_unique<PMsg>(message); }

bool Performance::sendPMsg(PMsgPtr message) {
    std::lock_guard lock(mutex_);
    if (!renderer_ || !message || !ensureSynth()) return false;
    // An instrument chosen now sounds at once: its samples are read here, not when it is queued.
    if (message->type == PMSGT_PATCH) residentPresetFor(message->pchannel, message->instrument);
    outbox_.push_back(std::move(message));
    renderer_->poke();
    return true;
}

bool Performance::pchannelInfo(std::uint32_t pchannel, int& midiChannel) const {
    if (pchannel >= static_cast<std::uint32_t>(pchannels_)) return false;
    midiChannel = midiChannelOf(pchannel);
    return true;
}

void Performance::setOutputTap(OutputTap tap) {
    std::lock_guard lock(mutex_);
    tap_ = std::move(tap);
}

PMsgPtr Performance::messageFromEvent(const SegmentState& state, const SegmentEvent& e, MusicTime at) {
    auto m = allocPMsg(e.kind == SegmentEventKind::Note ? 80 : 64);
    m->musicTime = at;
    m->flags = PMSGF_MUSICTIME;
    m->pchannel = e.pchannel;
    m->segmentStateId = state.id;
    switch (e.kind) {
    case SegmentEventKind::Note:
        m->type = PMSGT_NOTE;
        m->midiValue = e.data1;
        m->musicValue = e.data1;
        m->velocity = e.data2;
        m->duration = e.duration;
        m->noteFlags = NOTEF_NOTEON;
        break;
    case SegmentEventKind::Midi:
        m->type = PMSGT_MIDI;
        m->status = e.status;
        m->byte1 = e.data1;
        m->byte2 = e.data2;
        break;
    case SegmentEventKind::Patch:
        m->type = PMSGT_PATCH;
        m->instrument = e.data1;
        break;
    case SegmentEventKind::Sysex:
        m->type = PMSGT_SYSEX;
        m->sysex.assign(state.segment->sysexData.begin() + e.sysexOffset,
                        state.segment->sysexData.begin() + e.sysexOffset + e.sysexLength);
        break;
    }
    // Song events pass the audio path's tools first.
    if (audioPath_) audioPath_->graph().stampPMsg(*m);
    return m;
}

void Performance::pushNoteOff(const NoteOff& off, std::uint64_t frame) {
    RenderEvent e;
    e.frame = frame;
    e.type = RenderEventType::NoteOff;
    e.channel = off.channel;
    e.data1 = off.key;
    pushRender(e);
}

void Performance::popNoteOff(std::uint64_t nowFrame) {
    std::pop_heap(noteOffs_.begin(), noteOffs_.end(), std::greater<>());
    const NoteOff off = noteOffs_.back();
    noteOffs_.pop_back();
    pushNoteOff(off, std::max(frameAt(timeline_->referenceAt(off.time)), nowFrame));
}

bool Performance::pushRender(const RenderEvent& e) { return renderer_ && renderer_->ring().push(e); }

void Performance::runMessage(PMsgPtr message, std::uint64_t nowFrame) {
    for (int guard = 0; guard < 64; ++guard) {
        ToolGraph* graph = message->graph;
        if (!graph) break;
        if (message->toolIndex < 0) graph->stampPMsg(*message);
        if (message->toolIndex >= static_cast<int>(graph->size())) {
            // Past the audio path's tools the message goes through the performance's own graph.
            if (audioPath_ && graph == &audioPath_->graph()) {
                message->graph = &graph_;
                message->toolIndex = -1;
                continue;
            }
            break;
        }
        const int before = message->toolIndex;
        Tool* tool = graph->toolAt(before);
        if (tool->process(*this, *message) == ToolResult::Free) return;
        if (message->graph == graph && message->toolIndex == before) graph->stampPMsg(*message);
    }
    output(*message, nowFrame);
}

void Performance::output(const PMsg& m, std::uint64_t nowFrame) {
    if (m.pchannel >= static_cast<std::uint32_t>(pchannels_)) return;
    ReferenceTime ref;
    double music;
    if (m.flags & PMSGF_REFTIME) {
        ref = m.referenceTime;
        music = timeline_->musicAt(ref);
    } else {
        music = m.musicTime;
        ref = timeline_->referenceAt(music);
    }
    std::uint64_t frame = frameAt(ref);
    if (frame < nowFrame) {
        frame = nowFrame;
        music = std::max(music, timeline_->musicAt(nowRef()));
    }
    if (tap_) tap_(m);

    RenderEvent e;
    e.frame = frame;
    e.segment = m.segmentStateId;
    e.channel = static_cast<std::uint8_t>(m.pchannel);
    switch (m.type) {
    case PMSGT_NOTE: {
        if (!(m.noteFlags & NOTEF_NOTEON) || m.velocity == 0) return;
        if (selected_[m.pchannel] == kNoPreset && !selectDefault(m.pchannel, e)) return;
        int key = m.midiValue;
        // A key shift moves melodies, not drum sounds: channels playing a drum kit keep their keys.
        if (selected_[m.pchannel].bank != kDrumBank) key += transpose_[m.pchannel];
        if (key < 0 || key > 127) return;
        e.type = RenderEventType::NoteOn;
        e.data1 = static_cast<std::uint8_t>(key);
        e.data2 = std::min<std::uint8_t>(m.velocity, 127);
        if (!pushRender(e)) return;
        const MusicTime end = static_cast<MusicTime>(std::ceil(music)) + std::max<MusicTime>(m.duration, 1);
        noteOffs_.push_back({end, m.segmentStateId, e.channel, e.data1});
        std::push_heap(noteOffs_.begin(), noteOffs_.end(), std::greater<>());
        return;
    }
    case PMSGT_MIDI:
        switch (m.status & 0xF0) {
        case 0xB0:
            // Bank selects take effect with the channel's next program change, which names the preset
            // itself; the synth's own reading of them is not needed.
            if (applyBankSelect(banks_[m.pchannel], m.byte1, m.byte2)) return;
            e.type = RenderEventType::Control;
            break;
        case 0xE0:
            e.type = RenderEventType::PitchBend;
            e.value14 = static_cast<std::uint16_t>((m.byte1 & 0x7F) | (m.byte2 & 0x7F) << 7);
            break;
        case 0xD0:
            e.type = RenderEventType::ChannelPressure;
            break;
        case 0xA0:
            e.type = RenderEventType::KeyPressure;
            break;
        case 0x90:
            e.type = m.byte2 ? RenderEventType::NoteOn : RenderEventType::NoteOff;
            break;
        case 0x80:
            e.type = RenderEventType::NoteOff;
            break;
        default:
            return;
        }
        e.data1 = m.byte1 & 0x7F;
        e.data2 = m.byte2 & 0x7F;
        pushRender(e);
        return;
    case PMSGT_PATCH: {
        // Normally resident since the download (or the send); loaded here otherwise, on the sequencer
        // thread, never on the render thread.
        if (const auto preset = residentPresetFor(m.pchannel, m.instrument)) pushProgram(e, *preset);
        return;
    }
    case PMSGT_TRANSPOSE:
        transpose_[m.pchannel] = m.transposition;
        return;
    case PMSGT_SYSEX: {
        std::size_t from = (!m.sysex.empty() && m.sysex.front() == 0xF0) ? 1 : 0;
        std::size_t to = m.sysex.size();
        if (to > from && m.sysex[to - 1] == 0xF7) --to;
        if (to <= from || to - from > RenderEvent::kMaxSysex) return;
        e.type = RenderEventType::Sysex;
        e.sysexLength = static_cast<std::uint8_t>(to - from);
        std::copy(m.sysex.begin() + static_cast<std::ptrdiff_t>(from),
                  m.sysex.begin() + static_cast<std::ptrdiff_t>(to), e.sysex);
        pushSystemSysex(e);
        return;
    }
    default:
        return;
    }
}

bool Performance::pump(std::uint64_t untilFrame) {
    std::lock_guard pumpLock(pumpMutex_);
    std::lock_guard lock(mutex_);
    if (!renderer_) return false;
    const std::uint64_t nowFrame = renderer_->framesRendered();
    const ReferenceTime until = static_cast<ReferenceTime>(
        std::llround(static_cast<double>(untilFrame) * kReferencePerSecond / sampleRate_));
    const double nowMusic = timeline_->musicAt(nowRef());
    promoteNotifications(nowMusic);
    // A message due exactly at `until` sounds in the next block, not this one.
    auto due = [&](double music) { return timeline_->referenceAt(music) < until; };

    // The frame of a segment's first tick is known once it is queued (a tempo factor set before then
    // still moves it). The render thread tells the buffer's effects, so a capture starts with the song.
    if (primary_ && !primary_->stopped && startMarked_ != primary_->id && due(primary_->startTime)) {
        RenderEvent mark;
        mark.frame = std::max(frameAt(timeline_->referenceAt(primary_->startTime)), nowFrame);
        mark.type = RenderEventType::SegmentStart;
        mark.segment = primary_->id;
        if (pushRender(mark)) {
            startMarked_ = primary_->id;
            startMarkFrame_ = mark.frame;
        }
    }

    for (int count = 0; count < kMaxMessagesPerPump; ++count) {
        // Leave room for a message and what its tools send (a reset: a program change on every channel).
        if (renderer_->ring().freeSlots() < 64 + kMaxPChannels) break;
        // Messages sent by tools and callers first: copies follow the message they were made from.
        auto sent = std::find_if(outbox_.begin(), outbox_.end(), [&](const PMsgPtr& m) {
            if (m->flags & PMSGF_REFTIME) return m->referenceTime < until;
            return due(m->musicTime);
        });
        if (sent != outbox_.end()) {
            // A note due to end by the time the message sounds ends first, as in the song itself.
            const double at =
                std::max(((*sent)->flags & PMSGF_REFTIME) ? timeline_->musicAt((*sent)->referenceTime)
                                                          : double((*sent)->musicTime),
                         nowMusic);
            if (!noteOffs_.empty() && noteOffs_.front().time <= at) {
                popNoteOff(nowFrame);
                continue;
            }
            PMsgPtr m = std::move(*sent);
            outbox_.erase(sent);
            runMessage(std::move(m), nowFrame);
            continue;
        }

        // The earliest of: the song's next tempo change, the next note to switch off, its next event. At
        // the same time they come in that order: a note that ends where the same key starts again
        // must end before the new one starts, or the end would cut the new note short.
        double bestTime = 0;
        int best = -1;
        SegmentState* state = primary_ && !primary_->stopped ? primary_.get() : nullptr;
        const Segment* seg = state ? state->segment.get() : nullptr;
        auto consider = [&](double t, int which) {
            if (best < 0 || t < bestTime) {
                bestTime = t;
                best = which;
            }
        };
        if (seg && nextTempo_ < seg->tempoMap.size()) {
            const double t = state->startTime + (seg->tempoMap[nextTempo_].time - state->startPoint);
            if (t < state->endTime) consider(t, 0);
        }
        if (!noteOffs_.empty()) consider(noteOffs_.front().time, 2);
        if (seg && nextEvent_ < seg->events.size()) {
            const double t = state->startTime + (seg->events[nextEvent_].time - state->startPoint);
            if (t <= state->endTime) consider(t, 1);
        }
        if (best < 0 || !due(bestTime)) break;

        if (best == 0) {
            timeline_->setTempoAt(bestTime, seg->tempoMap[nextTempo_].microsPerQuarter);
            ++nextTempo_;
        } else if (best == 1) {
            const SegmentEvent& e = seg->events[nextEvent_++];
            runMessage(messageFromEvent(*state, e, static_cast<MusicTime>(bestTime)), nowFrame);
        } else {
            popNoteOff(nowFrame);
        }
    }
    // The song's end, once every tempo change before it is on the timeline: the render thread tells the
    // buffer's effects, so a capture ends on the frame where the end is reported, however late the owner
    // polls for it.
    if (primary_ && !primary_->stopped && startMarked_ == primary_->id && endMarked_ != primary_->id &&
        due(primary_->endTime)) {
        const SegmentState& state = *primary_;
        const auto& tempos = state.segment->tempoMap;
        const bool temposQueued =
            nextTempo_ >= tempos.size() ||
            state.startTime + (tempos[nextTempo_].time - state.startPoint) >= state.endTime;
        const double span =
            double(timeline_->referenceAt(state.endTime) - timeline_->referenceAt(state.startTime));
        RenderEvent mark;
        mark.frame =
            std::max(startMarkFrame_ + std::uint64_t(std::llround(span * sampleRate_ / kReferencePerSecond)),
                     nowFrame);
        mark.type = RenderEventType::SegmentEnd;
        mark.segment = state.id;
        if (temposQueued && pushRender(mark)) {
            endMarked_ = state.id;
            endMarkFrame_ = mark.frame;
        }
    }
    queuedUntil_ = std::max(queuedUntil_, until);
    renderer_->collectRetired(false);
    collectPresets();
    lookAhead();
    releaseUnused();
    const bool playing = primary_ && !primary_->stopped && timeline_->musicAt(until) <= primary_->endTime;
    return playing || !outbox_.empty() || !noteOffs_.empty() || collectPending_;
}

}  // namespace lyrovia::music
