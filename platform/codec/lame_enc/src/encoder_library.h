// The LAME encoder library, loaded by name when a stream first needs it. LYROVIA_LAME_LIBRARY names
// another file to load (tests use it to stand for a machine without the encoder).
#pragma once

#include <lame/lame.h>

#include <string>

namespace lyrovia::lame {

struct EncoderEntries {
    decltype(&::lame_init) init;
    decltype(&::lame_close) close;
    decltype(&::lame_set_in_samplerate) setInSampleRate;
    decltype(&::lame_set_out_samplerate) setOutSampleRate;
    decltype(&::lame_set_num_channels) setChannels;
    decltype(&::lame_set_mode) setMode;
    decltype(&::lame_set_brate) setBitRate;
    decltype(&::lame_get_brate) getBitRate;
    decltype(&::lame_set_quality) setQuality;
    decltype(&::lame_set_VBR) setVbr;
    decltype(&::lame_set_VBR_q) setVbrQuality;
    decltype(&::lame_set_VBR_max_bitrate_kbps) setVbrMaxBitRate;
    decltype(&::lame_set_VBR_min_bitrate_kbps) setVbrMinBitRate;
    decltype(&::lame_set_copyright) setCopyright;
    decltype(&::lame_set_original) setOriginal;
    decltype(&::lame_set_error_protection) setCrc;
    decltype(&::lame_set_extension) setPrivate;
    decltype(&::lame_set_emphasis) setEmphasis;
    decltype(&::lame_set_strict_ISO) setStrictIso;
    decltype(&::lame_set_disable_reservoir) setNoReservoir;
    decltype(&::lame_set_bWriteVbrTag) setWriteTag;
    decltype(&::lame_set_write_id3tag_automatic) setAutomaticId3;
    decltype(&::lame_init_params) initParams;
    decltype(&::lame_get_framesize) frameSize;
    decltype(&::lame_encode_buffer) encode;
    decltype(&::lame_encode_buffer_interleaved) encodeInterleaved;
    decltype(&::lame_encode_flush) flush;
    decltype(&::lame_get_lametag_frame) tagFrame;
    decltype(&::get_lame_version) version;
};

// The entries, or null with the reason in error. Loaded once; a failed load is tried again next time.
// Any thread.
const EncoderEntries* encoderEntries(std::string& error);

}  // namespace lyrovia::lame
