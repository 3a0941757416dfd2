// Virtual cards: every mixer opened on a card shares its values, and a change made through one handle
// is noticed by all of them, as with a real card that several programs control.
#include "platform/mixer/control_values.h"
#include "platform/mixer/virtual_card.h"

#include <fstream>
#include <mutex>
#include <sstream>

namespace lyrovia::mixer {

namespace {

// State of one card, held by shared_ptr in the backend and in each mixer opened on it, so it lasts
// until the last of them is gone. The description is const and is read without the lock; values
// and callbacks change and are touched under it.
struct CardState {
    explicit CardState(CardDescription d) : description(std::move(d)) {}
    const CardDescription description;
    std::mutex mutex;  // values and callbacks: tools may open a card from more than one thread
    // Members are initialized in declaration order, so description must stay declared above this
    // copy. Writes change the copy, while description.values keeps the starting values.
    std::map<int, std::vector<std::uint32_t>> values{description.values};
    std::vector<messages::Handle> callbacks;  // one entry per open handle that wants notices
};

// One open handle on a card. With a null callback it can still read and write values, but it is
// not entered in the notice list.
class VirtualMixer final : public Mixer {
public:
    VirtualMixer(int id, std::shared_ptr<CardState> card, messages::Handle callback)
        : id_(id), card_(std::move(card)), callback_(callback) {
        if (callback_) {
            std::lock_guard lock(card_->mutex);
            card_->callbacks.push_back(callback_);
        }
    }
    ~VirtualMixer() override {
        if (!callback_) return;
        std::lock_guard lock(card_->mutex);
        auto& cbs = card_->callbacks;
        for (auto it = cbs.begin(); it != cbs.end(); ++it) {
            // Removes a single entry, since several mixers may have been opened with the same
            // handle: with the list {h, h}, closing one mixer leaves {h} and the other still gets
            // its notices. The break also matters because erase invalidates the iterator.
            if (*it == callback_) {
                cbs.erase(it);
                break;
            }
        }
    }

    int id() const override { return id_; }
    std::string name() const override { return card_->description.name; }
    const std::vector<Line>& destinations() const override { return card_->description.destinations; }

    bool getValues(int controlId, int channels, std::vector<std::uint32_t>& values) override {
        // The lookup works on this mixer's const description, so the lock can wait until the
        // stored values are read.
        const Control* control = findControlById(*this, controlId);
        if (!control) return false;
        const std::size_t count = valueCount(*control, channels);
        if (count == 0) return false;
        std::lock_guard lock(card_->mutex);
        const auto& stored = card_->values[controlId];
        values.assign(stored.begin(), stored.begin() + static_cast<std::ptrdiff_t>(count));
        return true;
    }

    // Every check comes before the first write, so a false return leaves the card's values as they
    // were and posts nothing.
    bool setValues(int controlId, int channels, const std::vector<std::uint32_t>& values) override {
        const Control* control = findControlById(*this, controlId);
        if (!control) return false;
        const std::size_t count = valueCount(*control, channels);
        if (count == 0 || values.size() != count || !withinBounds(*control, values) ||
            !validSelection(*control, values))
            return false;
        std::vector<messages::Handle> notify;
        {
            std::lock_guard lock(card_->mutex);
            auto& stored = card_->values[controlId];
            // One value for a control that isn't a selector sets all of its channels: writing
            // {20000} over a stored {40000, 30000} gives {20000, 20000}. Otherwise the values
            // replace the stored ones position by position.
            if (!isSelector(control->type) && channels == 1)
                std::fill(stored.begin(), stored.end(), values[0]);
            else
                std::copy(values.begin(), values.end(), stored.begin());
            // Copied under the lock so that the posting below runs without it, and handles can
            // register or leave meanwhile without disturbing the loop.
            notify = card_->callbacks;
        }
        // The handle that made the change is notified too if it registered, and so is everyone
        // when the new values equal the old ones.
        for (auto handle : notify)
            messages::postMessage(handle, MM_MIXM_CONTROL_CHANGE, static_cast<messages::WParam>(id_),
                                  controlId);
        return true;
    }

private:
    int id_;
    std::shared_ptr<CardState> card_;
    messages::Handle callback_;
};

class VirtualBackend final : public Backend {
public:
    explicit VirtualBackend(std::vector<std::shared_ptr<CardState>> cards) : cards_(std::move(cards)) {}
    const char* name() const override { return "virtual"; }

    std::vector<WaveDevice> outputDevices() override {
        std::vector<WaveDevice> out;
        // Cards without an output are skipped, but i is still the card's own index, the same id
        // that open() takes. If card 0 has no output and card 1 has one, the list holds one
        // device, tied to mixer 1.
        for (std::size_t i = 0; i < cards_.size(); ++i)
            if (cards_[i]->description.output)
                out.push_back({*cards_[i]->description.output, static_cast<int>(i)});
        return out;
    }
    std::vector<WaveDevice> inputDevices() override {
        std::vector<WaveDevice> out;
        for (std::size_t i = 0; i < cards_.size(); ++i)
            if (cards_[i]->description.input)
                out.push_back({*cards_[i]->description.input, static_cast<int>(i)});
        return out;
    }
    int mixerCount() override { return static_cast<int>(cards_.size()); }
    std::unique_ptr<Mixer> open(int mixerId, messages::Handle callback) override {
        if (mixerId < 0 || mixerId >= mixerCount()) return nullptr;
        // The mixer shares ownership of the card state, so it stays usable after the backend is
        // destroyed.
        return std::make_unique<VirtualMixer>(mixerId, cards_[static_cast<std::size_t>(mixerId)], callback);
    }

private:
    std::vector<std::shared_ptr<CardState>> cards_;
};

}  // namespace

std::unique_ptr<Backend> makeVirtualBackend(const std::vector<std::string>& files, std::string& error) {
    std::vector<std::shared_ptr<CardState>> cards;
    // All or nothing: the first file that fails ends the call, and the cards already parsed are
    // dropped. A file listed twice gives two cards with separate values.
    for (const auto& file : files) {
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            error = "cannot read the virtual card \"" + file + "\"";
            return nullptr;
        }
        std::ostringstream text;
        text << in.rdbuf();
        std::string why;
        auto card = parseCard(text.str(), why);
        if (!card) {
            error = "virtual card \"" + file + "\": " + why;
            return nullptr;
        }
        cards.push_back(std::make_shared<CardState>(std::move(*card)));
    }
    return std::make_unique<VirtualBackend>(std::move(cards));
}

}  // namespace lyrovia::mixer
