// ALSA devices: the "default" device first when it is a sound server or plug-in rather than a card of
// its own (then it is what the desktop plays through), then every card. Each is one mixer; a card is an
// output device when it has a playback PCM and an input device when it has a capture PCM.
#include "platform/mixer/alsa_mixer.h"
#include "platform/mixer/backends.h"

#include <alsa/asoundlib.h>

namespace lyrovia::mixer {

namespace {

struct AlsaDevice {
    std::string control;  // "default", "hw:0", ...
    std::string name;
    bool playback = false;
    bool capture = false;
};

bool hasPcm(snd_ctl_t* ctl, snd_pcm_stream_t stream) {
    snd_pcm_info_t* info = nullptr;
    snd_pcm_info_alloca(&info);
    int device = -1;
    while (snd_ctl_pcm_next_device(ctl, &device) >= 0 && device >= 0) {
        snd_pcm_info_set_device(info, static_cast<unsigned>(device));
        snd_pcm_info_set_subdevice(info, 0);
        snd_pcm_info_set_stream(info, stream);
        if (snd_ctl_pcm_info(ctl, info) >= 0) return true;
    }
    return false;
}

std::vector<AlsaDevice> enumerate() {
    std::vector<AlsaDevice> devices;
    snd_ctl_card_info_t* info = nullptr;
    snd_ctl_card_info_alloca(&info);

    snd_ctl_t* ctl = nullptr;
    if (snd_ctl_open(&ctl, "default", SND_CTL_NONBLOCK) >= 0) {
        if (snd_ctl_type(ctl) != SND_CTL_TYPE_HW) {
            std::string name = "Default";
            if (snd_ctl_card_info(ctl, info) >= 0 && *snd_ctl_card_info_get_name(info))
                name = snd_ctl_card_info_get_name(info);
            devices.push_back({"default", name, true, true});
        }
        snd_ctl_close(ctl);
    }
    int card = -1;
    while (snd_card_next(&card) >= 0 && card >= 0) {
        const std::string control = "hw:" + std::to_string(card);
        if (snd_ctl_open(&ctl, control.c_str(), SND_CTL_NONBLOCK) < 0) continue;
        AlsaDevice device{control, control, false, false};
        if (snd_ctl_card_info(ctl, info) >= 0) device.name = snd_ctl_card_info_get_name(info);
        device.playback = hasPcm(ctl, SND_PCM_STREAM_PLAYBACK);
        device.capture = hasPcm(ctl, SND_PCM_STREAM_CAPTURE);
        snd_ctl_close(ctl);
        devices.push_back(std::move(device));
    }
    return devices;
}

class AlsaBackend final : public Backend {
public:
    explicit AlsaBackend(std::vector<AlsaDevice> devices) : devices_(std::move(devices)) {}
    const char* name() const override { return "alsa"; }

    std::vector<WaveDevice> outputDevices() override { return list(true); }
    std::vector<WaveDevice> inputDevices() override { return list(false); }
    int mixerCount() override { return static_cast<int>(devices_.size()); }
    std::unique_ptr<Mixer> open(int mixerId, messages::Handle callback) override {
        if (mixerId < 0 || mixerId >= mixerCount()) return nullptr;
        return openAlsaMixer(mixerId, devices_[static_cast<std::size_t>(mixerId)].control, callback);
    }

private:
    std::vector<WaveDevice> list(bool playback) const {
        std::vector<WaveDevice> out;
        for (std::size_t i = 0; i < devices_.size(); ++i)
            if (playback ? devices_[i].playback : devices_[i].capture)
                out.push_back({devices_[i].name, static_cast<int>(i)});
        return out;
    }
    std::vector<AlsaDevice> devices_;
};

}  // namespace

std::unique_ptr<Backend> makeAlsaBackend(std::string_view, std::string& error) {
    auto devices = enumerate();
    if (devices.empty()) error = "no ALSA sound card or default device";
    return std::make_unique<AlsaBackend>(std::move(devices));
}

}  // namespace lyrovia::mixer
