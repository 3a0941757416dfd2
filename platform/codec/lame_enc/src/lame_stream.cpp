// The stream exports: the configuration record turned into encoder settings, chunks encoded into the
// caller's buffer, the tag frame handed out after the flush.
#include "encoder_library.h"
#include "lame_enc/lame_enc.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <string>

static_assert(sizeof(BE_CONFIG) == BE_CONFIG_SIZE, "the configuration record is 331 bytes");

struct be_stream {
    const lyrovia::lame::EncoderEntries* lame = nullptr;
    lame_global_flags* flags = nullptr;
    int channels = 0;
    std::uint32_t maxFramesPerCall = 0;  // per channel
    std::uint32_t bufferSize = 0;
    bool flushed = false;
};

namespace {

constexpr std::uint32_t kChunksPerCall = 4;

bool isTrue(BE_BOOL b) { return b != 0; }

// Settings of the record, before the encoder works out its parameters. False for values it cannot take.
bool applyConfig(const lyrovia::lame::EncoderEntries& lame, lame_global_flags* f, const BE_CONFIG& c,
                 int channels) {
    const auto& h = c.format.LHV1;
    bool ok = lame.setInSampleRate(f, int(h.dwSampleRate)) == 0 && lame.setChannels(f, channels) == 0 &&
              lame.setOutSampleRate(f, int(h.dwReSampleRate)) == 0;
    MPEG_mode mode = STEREO;
    switch (h.nMode) {
    case BE_MP3_MODE_STEREO:
        mode = STEREO;
        break;
    case BE_MP3_MODE_JSTEREO:
        mode = JOINT_STEREO;
        break;
    case BE_MP3_MODE_DUALCHANNEL:
        mode = DUAL_CHANNEL;
        break;
    case BE_MP3_MODE_MONO:
        mode = MONO;
        break;
    default:
        return false;
    }
    ok = ok && lame.setMode(f, mode) == 0;
    switch (h.nPreset) {
    case LQP_NOPRESET:
    case LQP_NORMAL_QUALITY:
        break;
    case LQP_LOW_QUALITY:
        ok = ok && lame.setQuality(f, 7) == 0;
        break;
    case LQP_HIGH_QUALITY:
        ok = ok && lame.setQuality(f, 2) == 0;
        break;
    default:
        return false;
    }
    // A quality of its own, given with its high byte the inverse of its low byte, wins over the preset.
    const int low = h.nQuality & 0xFF, high = h.nQuality >> 8;
    if (h.nQuality != 0 && high == (~low & 0xFF)) ok = ok && lame.setQuality(f, std::min(low, 9)) == 0;
    if (h.dwMpegVersion != MPEG1 && h.dwMpegVersion != MPEG2) return false;
    if (isTrue(h.bEnableVBR)) {
        ok = ok && lame.setVbr(f, vbr_default) == 0 &&
             lame.setVbrQuality(f, std::clamp(h.nVBRQuality, 0, 9)) == 0 &&
             lame.setVbrMinBitRate(f, int(h.dwBitrate)) == 0 &&
             lame.setVbrMaxBitRate(f, int(std::max(h.dwMaxBitrate, h.dwBitrate))) == 0;
    } else {
        ok = ok && lame.setVbr(f, vbr_off) == 0 && lame.setBitRate(f, int(h.dwBitrate)) == 0;
    }
    ok = ok && lame.setEmphasis(f, int(h.dwEmphasis)) == 0 &&
         lame.setCopyright(f, isTrue(h.bCopyright)) == 0 && lame.setOriginal(f, isTrue(h.bOriginal)) == 0 &&
         lame.setCrc(f, isTrue(h.bCRC)) == 0 && lame.setPrivate(f, isTrue(h.bPrivate)) == 0 &&
         lame.setStrictIso(f, isTrue(h.bStrictIso)) == 0 && lame.setNoReservoir(f, isTrue(h.bNoRes)) == 0;
    // The tag frame is reserved whatever the record asks: without it players cannot tell the exact
    // length. No ID3 tags: the stream is the audio only.
    ok = ok && lame.setWriteTag(f, 1) == 0;
    lame.setAutomaticId3(f, 0);
    return ok;
}

}  // namespace

extern "C" {

BE_ERR beInitStream(const BE_CONFIG* config, std::uint32_t* samples, std::uint32_t* bufferSize,
                    HBE_STREAM* stream) {
    if (!config || !samples || !bufferSize || !stream) return BE_ERR_INVALID_FORMAT_PARAMETERS;
    if (config->dwConfig != BE_CONFIG_LAME || config->format.LHV1.dwStructVersion != BE_LHV1_VERSION ||
        config->format.LHV1.dwStructSize != BE_CONFIG_SIZE)
        return BE_ERR_INVALID_FORMAT;
    std::string why;
    const auto* lame = lyrovia::lame::encoderEntries(why);
    if (!lame) return BE_ERR_NO_ENCODER;
    const auto& h = config->format.LHV1;
    const int channels = h.nMode == BE_MP3_MODE_MONO ? 1 : 2;
    lame_global_flags* flags = lame->init();
    if (!flags) return BE_ERR_NO_MORE_HANDLES;
    // The encoder moves a bit rate it cannot write to the nearest one it can: the caller asked for this one.
    if (!applyConfig(*lame, flags, *config, channels) || lame->initParams(flags) < 0 ||
        (!isTrue(h.bEnableVBR) && lame->getBitRate(flags) != int(h.dwBitrate))) {
        lame->close(flags);
        return BE_ERR_INVALID_FORMAT_PARAMETERS;
    }
    auto* s = new (std::nothrow) be_stream;
    if (!s) {
        lame->close(flags);
        return BE_ERR_NO_MORE_HANDLES;
    }
    const auto frame = std::uint32_t(lame->frameSize(flags));
    s->lame = lame;
    s->flags = flags;
    s->channels = channels;
    s->maxFramesPerCall = frame * kChunksPerCall;
    // The encoder's own bound for n samples per channel: 1.25 n + 7200 bytes.
    s->bufferSize = s->maxFramesPerCall * 5 / 4 + 7200;
    *samples = frame * std::uint32_t(channels);
    *bufferSize = s->bufferSize;
    *stream = s;
    return BE_ERR_SUCCESSFUL;
}

BE_ERR beEncodeChunk(HBE_STREAM s, std::uint32_t sampleCount, const std::int16_t* samples,
                     std::uint8_t* output, std::uint32_t* written) {
    if (!s || !s->flags || s->flushed) return BE_ERR_INVALID_HANDLE;
    if (!output || !written || (sampleCount > 0 && !samples)) return BE_ERR_INVALID_FORMAT_PARAMETERS;
    *written = 0;
    const std::uint32_t frames = sampleCount / std::uint32_t(s->channels);
    if (frames > s->maxFramesPerCall) return BE_ERR_BUFFER_TOO_SMALL;
    if (frames == 0) return BE_ERR_SUCCESSFUL;
    // The encoder takes its input without const but only reads it.
    auto* in = const_cast<short*>(samples);
    const int n = s->channels == 1
                      ? s->lame->encode(s->flags, in, in, int(frames), output, int(s->bufferSize))
                      : s->lame->encodeInterleaved(s->flags, in, int(frames), output, int(s->bufferSize));
    if (n == -1) return BE_ERR_BUFFER_TOO_SMALL;
    if (n < 0) return BE_ERR_INVALID_FORMAT_PARAMETERS;
    *written = std::uint32_t(n);
    return BE_ERR_SUCCESSFUL;
}

BE_ERR beDeinitStream(HBE_STREAM s, std::uint8_t* output, std::uint32_t* written) {
    if (!s || !s->flags || s->flushed) return BE_ERR_INVALID_HANDLE;
    if (!output || !written) return BE_ERR_INVALID_FORMAT_PARAMETERS;
    *written = 0;
    const int n = s->lame->flush(s->flags, output, int(s->bufferSize));
    if (n < 0) return BE_ERR_BUFFER_TOO_SMALL;
    s->flushed = true;
    *written = std::uint32_t(n);
    return BE_ERR_SUCCESSFUL;
}

BE_ERR beGetInfoTag(HBE_STREAM s, std::uint8_t* output, std::uint32_t size, std::uint32_t* written) {
    if (!s || !s->flags || !s->flushed) return BE_ERR_INVALID_HANDLE;
    if (!written) return BE_ERR_INVALID_FORMAT_PARAMETERS;
    const std::size_t needed = s->lame->tagFrame(s->flags, nullptr, 0);
    *written = std::uint32_t(needed);
    if (!output || size < needed) return BE_ERR_BUFFER_TOO_SMALL;
    *written = std::uint32_t(s->lame->tagFrame(s->flags, output, size));
    return BE_ERR_SUCCESSFUL;
}

BE_ERR beCloseStream(HBE_STREAM s) {
    if (!s || !s->flags) return BE_ERR_INVALID_HANDLE;
    s->lame->close(s->flags);
    s->flags = nullptr;
    delete s;
    return BE_ERR_SUCCESSFUL;
}

BE_ERR beCheckEncoder(char* text, std::uint32_t size) {
    std::string why;
    const auto* lame = lyrovia::lame::encoderEntries(why);
    const std::string message = lame ? std::string("LAME ") + lame->version() : why;
    if (text && size > 0) std::snprintf(text, size, "%s", message.c_str());
    return lame ? BE_ERR_SUCCESSFUL : BE_ERR_NO_ENCODER;
}

}  // extern "C"
