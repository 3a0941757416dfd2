/*
 * Turns one source file into one track of a Red Book image. addAudioTrack moves through up to
 * three files, the source, a decoded wave and a converted wave, and its variable wave names the
 * one to read next. TrackFiles owns the temporary ones and deletes them on every return. Progress
 * goes into the shared status record, and the shared stop flag is polled between the steps and
 * before each block. The image expects beginTrack, then blocks and silence, then closeTrack, which
 * is reached only when all the audio went in.
 */
#include "burn/src/audio_tracks.h"

#include "burn/src/burn_messages.h"
#include "burn/src/burn_status.h"
#include "burn/src/cd_audio_conversion.h"
#include "burn/src/disc_names.h"
#include "burn/src/mp3_decoder_library.h"
#include "discora/discora.h"
#include "platform/audio/wave_file_reader.h"
#include "platform/disc/disc.h"
#include "platform/fs/fs.h"
#include "platform/messages/message_box.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace lyrovia::discora {
namespace {

// The casts are needed because tolower is undefined for negative values, which bytes above 127
// become where char is signed.
bool containsNoCase(const std::string& text, const std::string& part) {
    return std::search(text.begin(), text.end(), part.begin(), part.end(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) ==
                      std::tolower(static_cast<unsigned char>(b));
           }) != text.end();
}

// The temporary waves of one track, deleted with it.
struct TrackFiles {
    // An empty name means that no such file was made, so the destructor leaves it alone.
    std::string decoded, converted;
    ~TrackFiles() {
        if (!decoded.empty()) fs::removeFile(decoded);
        if (!converted.empty()) fs::removeFile(converted);
    }
};

// Decodes the MP3 into a temporary wave; gives the wave to go on with (the MP3 itself when it was not
// decoded, so that it then fails as a wave).
std::string decodeMp3(const std::string& mp3, TrackFiles& files) {
    if (!decoderLoaded()) return mp3;
    status().subPercent.store(0, std::memory_order_relaxed);
    status().state.store(BURN_STATE_DECODING_MP3, std::memory_order_relaxed);
    if (!decoderCanConvert(mp3)) {
        messages::showMessageBox(0, kNoMp3ComponentText, kMp3BoxCaption,
                                 messages::MB_OK | messages::MB_ICONWARNING);
        return mp3;
    }
    // The name is stored before decoding starts, so a partly written wave is deleted even when
    // decoding fails.
    files.decoded = fs::createUniqueTempFile(fs::tempFolder(), "QXI");
    if (files.decoded.empty() || decodeToWave(mp3, files.decoded) != 0) return mp3;
    if (!fs::fileExists(files.decoded)) {
        showError(kPreparedTrackMissingText, kMp3BoxCaption);
        return mp3;
    }
    status().subPercent.store(100, std::memory_order_relaxed);
    return files.decoded;
}

// Decides whether conversion can be skipped. An unreadable file also gives true, so it goes past
// the converter and ends as DISCORA_NOT_A_PCM_WAVE in addAudioTrack.
bool isCdAudio(const std::string& path) {
    riff::RiffFile file;
    audio::WaveFileInfo info;
    if (audio::openWaveFile(file, path, 4096, info, false) != audio::WaveFileError::None) return true;
    file.close();
    // A file that is not a readable wave is left as it is; opening it as a track reports it.
    const WaveFormat cd = cdAudioFormat();
    return info.format.formatTag == cd.formatTag && info.format.samplesPerSec == cd.samplesPerSec &&
           info.format.channels == cd.channels && info.format.bitsPerSample == cd.bitsPerSample;
}

}  // namespace

// The text may stand anywhere in the path: "take.wav.mp3" counts as a wave, and addAudioTrack then
// does not decode it.
bool looksLikeWave(const std::string& path) { return containsNoCase(path, ".wav"); }
bool looksLikeMp3(const std::string& path) { return containsNoCase(path, ".mp3"); }

int addAudioTrack(disc::RedbookImage& image, const std::string& path, bool appendGap) {
    // Declared before the reader below, so it is destroyed after it and the temporary waves are
    // removed last.
    TrackFiles files;
    std::string wave = path;
    if (!looksLikeWave(path)) wave = decodeMp3(path, files);

    // A stopped decoding comes back as the plain MP3 path; this check reports it as an abort
    // before it can fail as a wave.
    if (aborted()) return DISCORA_ABORTED;
    if (!isCdAudio(wave)) {
        files.converted = fs::createUniqueTempFile(fs::tempFolder(), "QXI");
        status().state.store(BURN_STATE_CONVERTING, std::memory_order_relaxed);
        status().doneUnits.store(0, std::memory_order_relaxed);
        // The 4 stands for a temporary file that could not be made; any code other than 0 and 3
        // ends as a failed conversion. Code 3 counts as an abort, as does a stop request made
        // meanwhile, whatever the converter returned.
        const int converted = files.converted.empty() ? 4 : convertToCdAudio(wave, files.converted);
        if (converted == 3 || aborted()) return DISCORA_ABORTED;
        if (converted != 0) return DISCORA_CONVERSION_FAILED;
        wave = files.converted;
    }

    riff::RiffFile file;
    audio::WaveFileInfo info;
    if (audio::openWaveFile(file, wave, 65536, info, true) != audio::WaveFileError::None)
        return DISCORA_NOT_A_PCM_WAVE;
    const std::uint32_t frame = info.format.blockAlign;
    // The data the chunk states, but no more than the file holds, in whole sample frames.
    const auto fileBytes = fs::fileSize(wave).value_or(0);
    // A header may state more data than the file holds. When the data would start at or beyond the
    // end, the result is 0, as the unsigned subtraction would otherwise wrap to a huge count.
    std::uint64_t bytes = std::min<std::uint64_t>(
        info.dataSize,
        fileBytes > std::uint64_t(info.dataStart) ? fileBytes - std::uint64_t(info.dataStart) : 0);
    // With 4-byte frames, 10,003 bytes become 10,000. A frame size of 0 gives 0 instead of a
    // division by zero, and the next line refuses it.
    bytes = frame ? bytes / frame * frame : 0;
    if (bytes == 0 || !audio::isPlayablePcm(info.format)) return DISCORA_NOT_A_PCM_WAVE;
    status().state.store(BURN_STATE_ADDING, std::memory_order_relaxed);

    // One second of CD audio is 176,400 bytes or 75 blocks, so its total is raised to the minimum
    // of 600.
    const auto blocks = std::max<std::uint64_t>(bytes / disc::kAudioBlockBytes, kMinimumTrackBlocks);
    status().totalUnits.store(std::int32_t(blocks), std::memory_order_relaxed);
    status().doneUnits.store(0, std::memory_order_relaxed);
    if (!image.beginTrack()) return DISCORA_TRACK_NOT_CREATED;

    std::vector<std::uint8_t> block(disc::kAudioBlockBytes);
    std::uint64_t added = 0;
    for (std::uint64_t left = bytes; left > 0;) {
        if (aborted()) return DISCORA_ABORTED;
        const std::size_t want = std::size_t(std::min<std::uint64_t>(left, block.size()));
        // Cleared before each read so that a short last block ends in silence: with 100 bytes
        // left, the other 2,252 are zeros and not samples of the block before.
        std::fill(block.begin(), block.end(), 0);
        if (file.read(block.data(), want) != std::int64_t(want)) return DISCORA_NOT_A_PCM_WAVE;
        if (!image.addBlocks(block.data(), 1)) return DISCORA_TRACK_DATA_FAILED;
        left -= want;
        status().doneUnits.store(std::int32_t(++added), std::memory_order_relaxed);
    }
    file.close();
    // A track of 75 blocks gets 525 silent ones here, before the optional gap, so the gap does not
    // count towards the minimum.
    if (added < kMinimumTrackBlocks && !image.addSilence(kMinimumTrackBlocks - added))
        return DISCORA_TRACK_DATA_FAILED;
    if (appendGap && !image.addSilence(disc::kStandardGapBlocks)) return DISCORA_TRACK_DATA_FAILED;
    if (!image.closeTrack()) return DISCORA_TRACK_NOT_CLOSED;
    return DISCORA_OK;
}

}  // namespace lyrovia::discora
