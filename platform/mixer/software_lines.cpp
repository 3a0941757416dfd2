/*
 * Wraps a card's mixer and puts our own wave and synthesizer lines beside the card's lines. The
 * constructor copies the card's lines, appends the lacking ones and records their control ids in a
 * small table. Each read or write looks its id up there: a hit works on the levels layer, a miss
 * goes to the wrapped mixer unchanged. The channel values last written are process-wide, so all
 * wrappers share one balance per software line.
 */
#include "platform/mixer/software_lines.h"

#include "platform/levels/software_levels.h"
#include "platform/mixer/control_values.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace lyrovia::mixer {

namespace {

using levels::SoftwareLine;

// The channel values last written, so that a balance set through the mixer reads back as it was set;
// the levels layer itself keeps one gain per line (the louder channel).
struct ChannelValues {
    std::atomic<std::uint32_t> left{kFaderMaximum};
    std::atomic<std::uint32_t> right{kFaderMaximum};
};
ChannelValues channelValues[2];
ChannelValues& valuesOf(SoftwareLine line) { return channelValues[static_cast<int>(line)]; }

// Linear mapping of 0-65535 to 0.0-1.0: 32768 gives about 0.50001.
float gainFor(std::uint32_t value) { return static_cast<float>(value) / static_cast<float>(kFaderMaximum); }

// Ties the id of an added control to its software line and to the half of it, volume or mute, that
// it drives.
struct SoftwareControl {
    int id;
    SoftwareLine line;
    bool volume;  // else mute
};

class SoftwareLinesMixer final : public Mixer {
public:
    // destinations_ is copied from inner_, so inner_ must stay declared before it: members are
    // initialised in declaration order.
    SoftwareLinesMixer(std::unique_ptr<Mixer> inner, messages::Handle callback)
        : inner_(std::move(inner)), callback_(callback), destinations_(inner_->destinations()) {
        // New ids start one past the highest the card uses, for lines and controls separately. If
        // the card's controls end at id 6, the first added volume gets 7 and its mute 8; a clash
        // would send a card control's requests to the levels.
        int nextId = 0;
        int nextLineId = 0;
        for (const auto& d : destinations_) {
            nextLineId = std::max(nextLineId, d.id + 1);
            for (const auto& c : d.controls)
                nextId = std::max(nextId, c.id + 1);
            for (const auto& s : d.sources) {
                nextLineId = std::max(nextLineId, s.id + 1);
                for (const auto& c : s.controls)
                    nextId = std::max(nextId, c.id + 1);
            }
        }
        for (auto& d : destinations_) {
            if (d.componentType != DST_SPEAKERS) continue;
            auto lacks = [&d](std::uint32_t type) {
                return std::none_of(d.sources.begin(), d.sources.end(),
                                    [type](const Line& s) { return s.componentType == type; });
            };
            if (lacks(SRC_WAVEOUT)) add(d, SRC_WAVEOUT, "Wave", SoftwareLine::WaveOut, nextId, nextLineId);
            if (lacks(SRC_SYNTHESIZER))
                add(d, SRC_SYNTHESIZER, "SW Synth", SoftwareLine::Synth, nextId, nextLineId);
            // Only the first speakers destination is extended.
            break;
        }
    }

    int id() const override { return inner_->id(); }
    std::string name() const override { return inner_->name(); }
    const std::vector<Line>& destinations() const override { return destinations_; }

    bool getValues(int controlId, int channels, std::vector<std::uint32_t>& values) override {
        const SoftwareControl* sc = software(controlId);
        if (!sc) return inner_->getValues(controlId, channels, values);
        // Not null: each id in software_ was given to a control that add() put into destinations_,
        // which this lookup searches.
        const Control* control = findControlById(*this, controlId);
        const std::size_t count = valueCount(*control, channels);
        if (count == 0) return false;
        if (!sc->volume) {
            values.assign(count, levels::muted(sc->line) ? 1u : 0u);
            return true;
        }
        auto& stored = valuesOf(sc->line);
        std::uint32_t left = stored.left.load();
        std::uint32_t right = stored.right.load();
        // Someone set the gain without us: what the streams apply wins.
        const float gain = levels::gain(sc->line);
        // Half a fader step of tolerance absorbs float rounding. With 32768 and 16384 stored and
        // the gain now 0.25, the difference is far larger, so both channels read 16384 and the old
        // balance is ignored.
        if (std::fabs(gain - gainFor(std::max(left, right))) > 0.5f / kFaderMaximum)
            left = right = static_cast<std::uint32_t>(std::lround(gain * kFaderMaximum));
        // A request for one channel drops the right value and keeps the left, the first channel.
        values = {left, right};
        values.resize(count);
        return true;
    }

    bool setValues(int controlId, int channels, const std::vector<std::uint32_t>& values) override {
        const SoftwareControl* sc = software(controlId);
        if (!sc) return inner_->setValues(controlId, channels, values);
        const Control* control = findControlById(*this, controlId);
        const std::size_t count = valueCount(*control, channels);
        // Everything is checked before anything is stored, so a refused request leaves values and
        // levels untouched.
        if (count == 0 || values.size() != count || !withinBounds(*control, values)) return false;
        if (sc->volume) {
            const std::uint32_t left = values[0];
            const std::uint32_t right = count > 1 ? values[1] : values[0];
            valuesOf(sc->line).left.store(left);
            valuesOf(sc->line).right.store(right);
            // The louder channel becomes the line's gain, which is what getValues compares with
            // the stored pair.
            levels::setGain(sc->line, gainFor(std::max(left, right)));
        } else {
            levels::setMute(sc->line, values[0] != 0);
        }
        if (callback_)
            messages::postMessage(callback_, MM_MIXM_CONTROL_CHANGE, static_cast<messages::WParam>(id()),
                                  controlId);
        return true;
    }

private:
    // Takes both id counters by reference, so a second call continues after the ids used by the
    // first.
    void add(Line& speakers, std::uint32_t type, const std::string& name, SoftwareLine which, int& nextId,
             int& nextLineId) {
        Line line;
        line.id = nextLineId++;
        line.componentType = type;
        line.name = name;
        line.shortName = name;
        line.channels = 2;
        Control volume;
        volume.id = nextId++;
        volume.type = CONTROL_VOLUME;
        volume.name = name + " Volume";
        volume.minimum = 0;
        volume.maximum = kFaderMaximum;
        volume.channels = 2;
        Control mute;
        mute.id = nextId++;
        mute.type = CONTROL_MUTE;
        mute.name = name + " Mute";
        software_.push_back({volume.id, which, true});
        software_.push_back({mute.id, which, false});
        line.controls = {volume, mute};
        speakers.sources.push_back(std::move(line));
    }

    const SoftwareControl* software(int controlId) const {
        for (const auto& sc : software_)
            if (sc.id == controlId) return &sc;
        return nullptr;
    }

    std::unique_ptr<Mixer> inner_;
    messages::Handle callback_;
    std::vector<Line> destinations_;
    std::vector<SoftwareControl> software_;
};

}  // namespace

// A null mixer is handed back as null, so a failed open can be passed straight through.
std::unique_ptr<Mixer> withSoftwareLines(std::unique_ptr<Mixer> mixer, messages::Handle callback) {
    if (!mixer || !findDestination(*mixer, DST_SPEAKERS)) return mixer;
    return std::make_unique<SoftwareLinesMixer>(std::move(mixer), callback);
}

}  // namespace lyrovia::mixer
