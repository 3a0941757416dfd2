#include "platform/music/sf2_font.h"

#include "platform/music/sf2_file.h"

#include <fluidsynth.h>

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lyrovia::music {

namespace {

constexpr int kMaxModulators = 64;  // what a voice holds
// The synth reads this many zero points past a sample's end (the gap the file format leaves there),
// so that a loop end just past the last point still reads silence.
constexpr std::uint64_t kSampleTail = 46;
// A voice found ended is counted down once the synth has rendered this much more: a voice taken over
// for a new note plays its old sample on until the synth's next block.
constexpr std::uint64_t kEndedAfterFrames = 2 * 64;
// Initial attenuation in a file is scaled as the hardware the format comes from scaled it.
constexpr float kAttenuationFactor = 0.4f;

struct Range {
    int keyLo = 0, keyHi = 128, velLo = 0, velHi = 128;
    bool inside(int key, int vel) const {
        return keyLo <= key && key <= keyHi && velLo <= vel && vel <= velHi;
    }
};

struct ModDeleter {
    void operator()(fluid_mod_t* m) const { delete_fluid_mod(m); }
};
using ModPtr = std::unique_ptr<fluid_mod_t, ModDeleter>;

struct Zone {
    Range range;
    std::array<float, GEN_LAST> value{};
    std::array<bool, GEN_LAST> set{};
    std::vector<ModPtr> mods;
};

// A modulator source as the synth describes it; false for a source type it does not know.
bool sourceOf(std::uint16_t sf, int& src, int& flags) {
    src = sf & 127;
    flags = (sf & (1 << 7) ? FLUID_MOD_CC : FLUID_MOD_GC) | (sf & (1 << 8) ? FLUID_MOD_NEGATIVE : 0) |
            (sf & (1 << 9) ? FLUID_MOD_BIPOLAR : 0);
    switch ((sf >> 10) & 63) {
    case 0:
        flags |= FLUID_MOD_LINEAR;
        return true;
    case 1:
        flags |= FLUID_MOD_CONCAVE;
        return true;
    case 2:
        flags |= FLUID_MOD_CONVEX;
        return true;
    case 3:
        flags |= FLUID_MOD_SWITCH;
        return true;
    default:
        return false;
    }
}

// Whether a modulator's sources are ones a modulator may use: general controllers the synth has, and
// continuous controllers other than bank select, data entry, (N)RPN and the channel mode messages.
bool validSources(const fluid_mod_t* m) {
    auto general = [](int flags, int src) {
        return (flags & FLUID_MOD_CC) || src == FLUID_MOD_NONE || src == FLUID_MOD_VELOCITY ||
               src == FLUID_MOD_KEY || src == FLUID_MOD_KEYPRESSURE || src == FLUID_MOD_CHANNELPRESSURE ||
               src == FLUID_MOD_PITCHWHEEL || src == FLUID_MOD_PITCHWHEELSENS;
    };
    auto controller = [](int flags, int src) {
        return !(flags & FLUID_MOD_CC) ||
               (src != 0 && src != 32 && src != 6 && src != 38 && (src < 98 || src > 101) && src < 120);
    };
    auto* mod = const_cast<fluid_mod_t*>(m);
    const int s1 = fluid_mod_get_source1(mod), f1 = fluid_mod_get_flags1(mod);
    const int s2 = fluid_mod_get_source2(mod), f2 = fluid_mod_get_flags2(mod);
    const bool noSource1 = !(f1 & FLUID_MOD_CC) && s1 == FLUID_MOD_NONE;
    return general(f1, s1) && !noSource1 && general(f2, s2) && controller(f1, s1) && controller(f2, s2);
}

std::vector<ModPtr> modulatorsOf(const std::vector<Sf2Modulator>& list) {
    std::vector<ModPtr> mods;
    for (const Sf2Modulator& m : list) {
        ModPtr mod(new_fluid_mod());
        if (!mod) continue;
        int src1 = 0, flags1 = 0, src2 = 0, flags2 = 0;
        double amount = m.amount;
        if (!sourceOf(m.source, src1, flags1)) amount = 0;
        if (!(flags1 & FLUID_MOD_CC) && src1 == FLUID_MOD_NONE) amount = 0;
        if (!sourceOf(m.amountSource, src2, flags2)) amount = 0;
        // Without a second source its value is 1: unipolar whatever the file says.
        if (!(flags2 & FLUID_MOD_CC) && src2 == FLUID_MOD_NONE) flags2 &= ~FLUID_MOD_BIPOLAR;
        if (m.transform != 0) amount = 0;  // only the linear transform is defined
        fluid_mod_set_source1(mod.get(), src1, flags1);
        fluid_mod_set_source2(mod.get(), src2, flags2);
        fluid_mod_set_dest(mod.get(), m.destination & 0xFF);
        fluid_mod_set_amount(mod.get(), amount);
        mods.push_back(std::move(mod));
    }
    // A modulator with invalid sources is dropped, as is one that a later identical one replaces.
    std::vector<ModPtr> kept;
    for (std::size_t i = 0; i < mods.size(); ++i) {
        bool replaced = false;
        for (std::size_t j = i + 1; j < mods.size() && !replaced; ++j)
            replaced = fluid_mod_test_identity(mods[i].get(), mods[j].get());
        if (!replaced && validSources(mods[i].get())) kept.push_back(std::move(mods[i]));
    }
    if (kept.size() > kMaxModulators) kept.resize(kMaxModulators);
    return kept;
}

Zone zoneOf(const Sf2Zone& z) {
    Zone zone;
    zone.range = {z.keyLo, z.keyHi, z.velLo, z.velHi};
    for (int g = 0; g < kSf2GeneratorCount; ++g) {
        if (!z.set[static_cast<std::size_t>(g)]) continue;
        const float amount = static_cast<float>(z.amount[static_cast<std::size_t>(g)]);
        zone.value[static_cast<std::size_t>(g)] = g == GEN_ATTENUATION ? amount * kAttenuationFactor : amount;
        zone.set[static_cast<std::size_t>(g)] = true;
    }
    zone.mods = modulatorsOf(z.modulators);
    return zone;
}

// A zone's modulators on a voice: its own, then the global zone's that none of its own replaces.
// Instrument modulators replace the defaults they match; preset modulators add to what is there.
void addModulators(fluid_voice_t* voice, const Zone* global, const Zone& local, int mode) {
    std::array<fluid_mod_t*, kMaxModulators> list;
    std::size_t count = 0;
    for (const auto& m : local.mods)
        list[count++] = m.get();
    const std::size_t locals = count;
    if (global)
        for (const auto& m : global->mods) {
            bool replaced = false;
            for (std::size_t i = 0; i < locals && !replaced; ++i)
                replaced = fluid_mod_test_identity(m.get(), list[i]);
            if (replaced) continue;
            if (count >= list.size()) break;
            list[count++] = m.get();
        }
    for (std::size_t i = 0; i < count; ++i)
        if (mode == FLUID_VOICE_OVERWRITE || fluid_mod_get_amount(list[i]) != 0)
            fluid_voice_add_mod(voice, list[i], mode);
}

// A zone's generators on a voice, each from the zone itself or else from its global zone: apply sets
// them (instrument zones) or adds them to what is there (preset zones).
void applyGenerators(fluid_voice_t* voice, const Zone* global, const Zone& local,
                     void (*apply)(fluid_voice_t*, int, float)) {
    for (std::size_t g = 0; g < GEN_LAST; ++g) {
        if (local.set[g])
            apply(voice, static_cast<int>(g), local.value[g]);
        else if (global && global->set[g])
            apply(voice, static_cast<int>(g), global->value[g]);
    }
}

bool readAt(int fd, std::uint64_t offset, void* to, std::size_t bytes) {
    auto* p = static_cast<std::uint8_t*>(to);
    while (bytes > 0) {
        const ssize_t n = ::pread(fd, p, bytes, static_cast<off_t>(offset));
        if (n <= 0) return false;
        p += n;
        offset += static_cast<std::uint64_t>(n);
        bytes -= static_cast<std::size_t>(n);
    }
    return true;
}

// Maps in the pages of a buffer about to be filled in one call, instead of one fault per page as the
// read reaches it: page faults are dear on virtual machines, and a song loads thousands of pages.
void prefault(void* buffer, std::size_t bytes) {
#ifdef MADV_POPULATE_WRITE
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto at = reinterpret_cast<std::uintptr_t>(buffer);
    const std::uintptr_t first = (at + page - 1) & ~(page - 1), last = (at + bytes) & ~(page - 1);
    // Kernels older than 5.14 refuse the advice; the read then faults the pages in as before.
    if (last > first + page) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_POPULATE_WRITE);
#else
    (void)buffer;
    (void)bytes;
#endif
}

void releaseLoader(fluid_sfloader_t* loader) { delete_fluid_sfloader(loader); }

}  // namespace

struct Sf2Font::Sample {
    fluid_sample_t* handle = nullptr;
    Sf2Sample header;
    std::unique_ptr<short[]> data;
    std::unique_ptr<char[]> data24;
    std::uint64_t frames = 0;
    int presetRefs = 0;   // control side
    bool loaded = false;  // written only while no selected preset uses the sample
    std::atomic<std::uint32_t> voices{0};
    bool lingering = false;
};

struct Sf2Font::Instrument {
    std::optional<Zone> global;
    struct SampleZone : Zone {
        Sample* sample = nullptr;
    };
    std::vector<SampleZone> zones;  // in the order the synth tries them
};

struct Sf2Font::Preset {
    Sf2Font* font = nullptr;
    fluid_preset_t* handle = nullptr;
    std::string name;
    int bank = 0, program = 0;
    std::optional<Zone> global;
    struct VoiceZone {
        Range range;  // the instrument zone's within the preset zone's
        const Instrument::SampleZone* zone;
    };
    struct InstrumentZone : Zone {
        const Instrument* instrument = nullptr;
        std::vector<VoiceZone> voiceZones;
    };
    std::vector<InstrumentZone> zones;  // in the order the synth tries them
    std::vector<Sample*> samples;       // each once
};

void Sf2Font::addLoader(fluid_synth_t* synth, Sf2Font** loaded) {
    fluid_sfloader_t* loader = new_fluid_sfloader(&Sf2Font::load, releaseLoader);
    if (!loader) return;
    fluid_sfloader_set_data(loader, loaded);
    fluid_synth_add_sfloader(synth, loader);
}

fluid_sfont_t* Sf2Font::load(fluid_sfloader_t* loader, const char* path) {
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return nullptr;
    }
    const auto size = static_cast<std::uint64_t>(st.st_size);
    Sf2ReadResult read = readSf2(
        [fd, size](std::uint64_t offset, void* to, std::size_t bytes) {
            return offset <= size && bytes <= size - offset && readAt(fd, offset, to, bytes);
        },
        size);
    ::close(fd);
    // Anything this loader does not take (a SoundFont 3 file, compressed samples, a broken file) is left
    // to the synth's own loader, which reads what it can or says why not.
    if (!read.file) return nullptr;
    const Sf2File& file = *read.file;
    for (const Sf2Sample& s : file.samples)
        if (s.type & FLUID_SAMPLETYPE_OGG_VORBIS) return nullptr;

    std::unique_ptr<Sf2Font> font(new Sf2Font());
    font->path_ = path;
    font->fileSize_ = size;
    font->smplOffset_ = file.smplOffset;
    font->smplWords_ = file.smplBytes / 2;
    font->sm24Offset_ = file.sm24Offset;
    font->sm24Bytes_ = file.sm24Bytes;
    for (const Sf2Sample& header : file.samples) {
        auto s = std::make_unique<Sample>();
        s->header = header;
        if (header.usable) {
            s->handle = new_fluid_sample();
            if (!s->handle) return nullptr;
            fluid_sample_set_name(s->handle, header.name.c_str());
        }
        font->samples_.push_back(std::move(s));
    }
    for (const Sf2Instrument& in : file.instruments) {
        auto inst = std::make_unique<Instrument>();
        // Zones in reverse: the synth tries an instrument's and a preset's zones from the last one. A
        // first zone without a sample it can play is the global zone.
        for (std::size_t i = 0; i < in.zones.size(); ++i) {
            const Sf2Zone& z = in.zones[i];
            Sample* sample =
                z.target >= 0 ? font->samples_[static_cast<std::size_t>(z.target)].get() : nullptr;
            if (sample && !sample->handle) sample = nullptr;
            if (i == 0 && !sample) {
                inst->global = zoneOf(z);
                continue;
            }
            Instrument::SampleZone zone;
            static_cast<Zone&>(zone) = zoneOf(z);
            zone.sample = sample;
            inst->zones.push_back(std::move(zone));
        }
        std::reverse(inst->zones.begin(), inst->zones.end());
        font->instruments_.push_back(std::move(inst));
    }
    font->sfont_ = new_fluid_sfont(
        [](fluid_sfont_t* sf) -> const char* {
            return static_cast<Sf2Font*>(fluid_sfont_get_data(sf))->path_.c_str();
        },
        [](fluid_sfont_t* sf, int bank, int program) -> fluid_preset_t* {
            const Preset* p = static_cast<Sf2Font*>(fluid_sfont_get_data(sf))->find({bank, program});
            return p ? p->handle : nullptr;
        },
        [](fluid_sfont_t* sf) { static_cast<Sf2Font*>(fluid_sfont_get_data(sf))->iteration_ = 0; },
        [](fluid_sfont_t* sf) -> fluid_preset_t* {
            auto* f = static_cast<Sf2Font*>(fluid_sfont_get_data(sf));
            return f->iteration_ < f->presets_.size() ? f->presets_[f->iteration_++]->handle : nullptr;
        },
        &Sf2Font::release);
    if (!font->sfont_) return nullptr;
    fluid_sfont_set_data(font->sfont_, font.get());
    for (const Sf2Preset& in : file.presets) {
        auto preset = std::make_unique<Preset>();
        preset->font = font.get();
        preset->name = in.name;
        preset->bank = in.bank;
        preset->program = in.program;
        for (std::size_t i = 0; i < in.zones.size(); ++i) {
            const Sf2Zone& z = in.zones[i];
            if (i == 0 && z.target < 0) {
                preset->global = zoneOf(z);
                continue;
            }
            Preset::InstrumentZone zone;
            static_cast<Zone&>(zone) = zoneOf(z);
            zone.instrument = font->instruments_[static_cast<std::size_t>(z.target)].get();
            for (const auto& iz : zone.instrument->zones) {
                if (!iz.sample) continue;
                const Range& p = zone.range;
                const Range& r = iz.range;
                zone.voiceZones.push_back({{std::max(p.keyLo, r.keyLo), std::min(p.keyHi, r.keyHi),
                                            std::max(p.velLo, r.velLo), std::min(p.velHi, r.velHi)},
                                           &iz});
                if (std::find(preset->samples.begin(), preset->samples.end(), iz.sample) ==
                    preset->samples.end())
                    preset->samples.push_back(iz.sample);
            }
            preset->zones.push_back(std::move(zone));
        }
        std::reverse(preset->zones.begin(), preset->zones.end());
        preset->handle = new_fluid_preset(
            font->sfont_,
            [](fluid_preset_t* p) -> const char* {
                return static_cast<Preset*>(fluid_preset_get_data(p))->name.c_str();
            },
            [](fluid_preset_t* p) { return static_cast<Preset*>(fluid_preset_get_data(p))->bank; },
            [](fluid_preset_t* p) { return static_cast<Preset*>(fluid_preset_get_data(p))->program; },
            &Sf2Font::noteon, [](fluid_preset_t*) {});
        if (!preset->handle) return nullptr;
        fluid_preset_set_data(preset->handle, preset.get());
        font->presets_.push_back(std::move(preset));
    }
    for (const auto& p : font->presets_)
        font->byNumber_.push_back(p.get());
    std::stable_sort(font->byNumber_.begin(), font->byNumber_.end(), [](const Preset* a, const Preset* b) {
        return std::pair(a->bank, a->program) < std::pair(b->bank, b->program);
    });
    font->waiting_.reserve(kTracked);
    font->found_.reserve(kTracked);
    if (auto** slot = static_cast<Sf2Font**>(fluid_sfloader_get_data(loader))) *slot = font.get();
    return font.release()->sfont_;
}

int Sf2Font::release(fluid_sfont_t* sfont) {
    delete static_cast<Sf2Font*>(fluid_sfont_get_data(sfont));
    return 0;
}

Sf2Font::~Sf2Font() {
    for (auto& p : presets_)
        if (p->handle) delete_fluid_preset(p->handle);
    for (auto& s : samples_)
        if (s->handle) delete_fluid_sample(s->handle);
    if (sfont_) delete_fluid_sfont(sfont_);
}

Sf2Font::Preset* Sf2Font::find(PresetId id) const {
    auto it = std::lower_bound(
        byNumber_.begin(), byNumber_.end(), std::pair(id.bank, id.program),
        [](const Preset* p, std::pair<int, int> key) { return std::pair(p->bank, p->program) < key; });
    return it != byNumber_.end() && (*it)->bank == id.bank && (*it)->program == id.program ? *it : nullptr;
}

bool Sf2Font::pin(PresetId id) {
    Preset* preset = find(id);
    if (!preset) return false;
    int fd = -1;
    for (Sample* s : preset->samples)
        if (s->presetRefs++ == 0 && !s->loaded) loadSample(*s, fd);
    if (fd >= 0) ::close(fd);
    return true;
}

void Sf2Font::unpin(PresetId id) {
    Preset* preset = find(id);
    if (!preset) return;
    for (Sample* s : preset->samples) {
        if (s->presetRefs == 0 || --s->presetRefs > 0 || !s->loaded) continue;
        if (s->voices.load(std::memory_order_acquire) == 0) {
            freeSample(*s);
        } else if (!s->lingering) {
            s->lingering = true;
            lingering_.push_back(s);
        }
    }
}

void Sf2Font::collect() {
    std::erase_if(lingering_, [&](Sample* s) {
        if (s->presetRefs == 0 && s->voices.load(std::memory_order_acquire) != 0) return false;
        if (s->presetRefs == 0 && s->loaded) freeSample(*s);
        s->lingering = false;
        return true;
    });
}

void Sf2Font::loadSample(Sample& s, int& fd) {
    const Sf2Sample& h = s.header;
    if (fd < 0) fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    // The sample's points and the silence after them, as far as the sample data goes.
    const std::uint64_t last = std::min<std::uint64_t>(h.end - 1 + kSampleTail, smplWords_);
    const std::uint64_t frames = last - h.start + 1;
    std::unique_ptr<short[]> data(new short[frames]);
    prefault(data.get(), static_cast<std::size_t>(frames * 2));
    const std::uint64_t offset = smplOffset_ + std::uint64_t{h.start} * 2;
    const std::uint64_t inFile = offset < fileSize_ ? std::min(frames * 2, fileSize_ - offset) : 0;
    // Only what the file lacks is cleared: the buffer is written once, not twice.
    if (!readAt(fd, offset, data.get(), static_cast<std::size_t>(inFile))) return;
    std::memset(reinterpret_cast<char*>(data.get()) + inFile, 0,
                static_cast<std::size_t>(frames * 2 - inFile));
    std::unique_ptr<char[]> data24;
    if (sm24Bytes_ && last <= sm24Bytes_) {
        data24.reset(new char[frames]);
        prefault(data24.get(), static_cast<std::size_t>(frames));
        const std::uint64_t at = sm24Offset_ + h.start;
        const std::uint64_t bytes = at < fileSize_ ? std::min(frames, fileSize_ - at) : 0;
        if (readAt(fd, at, data24.get(), static_cast<std::size_t>(bytes)))
            std::memset(data24.get() + bytes, 0, static_cast<std::size_t>(frames - bytes));
        else
            data24.reset();
    }
    // Loop points in the loaded buffer; broken ones are mended as the synth mends them.
    std::uint32_t loopStart = h.loopStart - h.start, loopEnd = h.loopEnd - h.start;
    if (loopStart > loopEnd) std::swap(loopStart, loopEnd);
    if (loopStart > frames) loopStart = 0;
    if (loopEnd > frames) loopEnd = static_cast<std::uint32_t>(frames);
    fluid_sample_set_sound_data(s.handle, data.get(), data24.get(), static_cast<unsigned>(frames),
                                h.sampleRate, 0);
    fluid_sample_set_loop(s.handle, loopStart, loopEnd);
    // A root key the format does not allow (255: unpitched) plays at middle C, as the format asks.
    fluid_sample_set_pitch(s.handle, h.originalPitch <= 127 ? h.originalPitch : 60, h.pitchCorrection);
    fluid_voice_optimize_sample(s.handle);
    s.data = std::move(data);
    s.data24 = std::move(data24);
    s.frames = frames;
    s.loaded = true;
    ++loadedSamples_;
    loadedBytes_ += frames * (s.data24 ? 3 : 2);
}

void Sf2Font::freeSample(Sample& s) {
    if (!s.loaded) return;
    s.loaded = false;
    --loadedSamples_;
    loadedBytes_ -= s.frames * (s.data24 ? 3 : 2);
    s.data.reset();
    s.data24.reset();
    s.frames = 0;
}

int Sf2Font::noteon(fluid_preset_t* handle, fluid_synth_t* synth, int chan, int key, int vel) {
    const auto* preset = static_cast<const Preset*>(fluid_preset_get_data(handle));
    Sf2Font& font = *preset->font;
    const Zone* presetGlobal = preset->global ? &*preset->global : nullptr;
    for (const auto& pz : preset->zones) {
        if (!pz.range.inside(key, vel)) continue;
        const Zone* instGlobal = pz.instrument->global ? &*pz.instrument->global : nullptr;
        for (const auto& vz : pz.voiceZones) {
            if (!vz.range.inside(key, vel)) continue;
            const auto& iz = *vz.zone;
            Sample* sample = iz.sample;
            if (!sample->loaded || !font.roomToTrack()) continue;
            fluid_voice_t* voice = fluid_synth_alloc_voice(synth, sample->handle, chan, key, vel);
            if (!voice) return FLUID_FAILED;
            // The instrument's generators set the voice's, its zone's before its global zone's; the
            // preset's are added to them.
            applyGenerators(voice, instGlobal, iz, &fluid_voice_gen_set);
            addModulators(voice, instGlobal, iz, FLUID_VOICE_OVERWRITE);
            applyGenerators(voice, presetGlobal, pz, &fluid_voice_gen_incr);
            addModulators(voice, presetGlobal, pz, FLUID_VOICE_ADD);
            fluid_synth_start_voice(synth, voice);
            font.track(voice, sample);
        }
    }
    return FLUID_OK;
}

bool Sf2Font::roomToTrack() {
    if (trackedCount_ < kTracked) return true;
    findEnded();
    return trackedCount_ < kTracked;
}

void Sf2Font::track(fluid_voice_t* voice, Sample* sample) {
    sample->voices.fetch_add(1, std::memory_order_relaxed);
    tracked_[trackedCount_++] = {voice, fluid_voice_get_id(voice), sample};
}

void Sf2Font::findEnded() {
    for (std::size_t i = 0; i < trackedCount_ && found_.size() < found_.capacity();) {
        const Tracked& t = tracked_[i];
        // A voice that no longer plays, or plays another note now, is done with the sample.
        if (fluid_voice_get_id(t.voice) == t.id && fluid_voice_is_playing(t.voice)) {
            ++i;
            continue;
        }
        found_.push_back(t.sample);
        tracked_[i] = tracked_[--trackedCount_];
    }
}

void Sf2Font::afterRender(std::uint64_t frames) {
    if (!waiting_.empty() && frames >= waitingSince_ + kEndedAfterFrames) {
        for (Sample* s : waiting_)
            s->voices.fetch_sub(1, std::memory_order_release);
        waiting_.clear();
    }
    findEnded();
    if (waiting_.empty() && !found_.empty()) {
        waiting_.swap(found_);
        waitingSince_ = frames;
    }
}

}  // namespace lyrovia::music
