/*
 * Walks a RIFF wave file to its format record and sound data, noting the offsets on the way. Each
 * chunk is looked for inside the form found first, and the file is left at the first data byte,
 * which is where readWholeWave() goes on reading.
 */
#include "platform/audio/wave_file_reader.h"

#include <algorithm>
#include <cstdio>

namespace lyrovia::audio {

WaveFileError openWaveFile(riff::RiffFile& file, const std::string& path, std::size_t bufferSize,
                           WaveFileInfo& info, bool requirePcm) {
    if (!file.open(path, riff::OpenMode::Read, bufferSize)) return WaveFileError::CannotOpen;
    auto fail = [&](WaveFileError e) {
        file.close();
        return e;
    };
    // In a plain file with a 16-byte format chunk, the form's data begins at 8 and formStart is
    // 12. The data chunk's header is then at 36 and its first byte at 44, the header being a
    // 4-byte id and a 4-byte size.
    riff::ChunkInfo form;
    form.formType = kWaveForm;
    if (!file.descend(form, nullptr, riff::FindRiff)) return fail(WaveFileError::NotWave);
    info.formStart = form.dataOffset + 4;
    riff::ChunkInfo fmt;
    fmt.id = kFmtChunk;
    if (!file.descend(fmt, &form, riff::FindChunk)) return fail(WaveFileError::NoFmt);
    info.fmtChunkSize = fmt.size;
    // A short record (a 16-byte PCM chunk) leaves the fields it lacks at 0.
    std::uint8_t raw[WaveFormat::kSize] = {};
    const std::size_t want = std::min<std::size_t>(fmt.size, WaveFormat::kSize);
    if (file.read(raw, want) != std::int64_t(want)) return fail(WaveFileError::ShortFmt);
    info.format = *WaveFormat::fromBytes(raw, sizeof raw);
    if (requirePcm && info.format.formatTag != kWaveFormatPcm) return fail(WaveFileError::NotPcm);
    // Leaves the format chunk, including any part beyond what was read, so that the next search
    // starts behind it.
    if (!file.ascend(fmt)) return fail(WaveFileError::NoData);
    riff::ChunkInfo data;
    data.id = kDataChunk;
    if (!file.descend(data, &form, riff::FindChunk)) return fail(WaveFileError::NoData);
    info.dataStart = data.dataOffset;
    info.dataHeaderStart = data.dataOffset - 8;
    info.dataSize = data.size;
    return WaveFileError::None;
}

// Starts from the beginning, so the file may be at any position. Unlike openWaveFile() it leaves
// the file open on failure, and it does not touch the format fields of info.
bool findWaveData(riff::RiffFile& file, WaveFileInfo& info) {
    if (file.seek(0, SEEK_SET) != 0) return false;
    riff::ChunkInfo form;
    form.formType = kWaveForm;
    if (!file.descend(form, nullptr, riff::FindRiff)) return false;
    info.formStart = form.dataOffset + 4;
    riff::ChunkInfo data;
    data.id = kDataChunk;
    if (!file.descend(data, &form, riff::FindChunk)) return false;
    info.dataStart = data.dataOffset;
    info.dataHeaderStart = data.dataOffset - 8;
    info.dataSize = data.size;
    return true;
}

bool readWholeWave(const std::string& path, WaveFormat& format, std::vector<std::uint8_t>& data) {
    riff::RiffFile file;
    WaveFileInfo info;
    if (openWaveFile(file, path, 65536, info, true) != WaveFileError::None) return false;
    format = info.format;
    // A corrupt header may claim gigabytes: never allocate more than the file holds.
    const std::int64_t inFile = std::max<std::int64_t>(0, file.fileSize() - info.dataStart);
    // A header claiming 4000000000 bytes with 1000 left in the file gives a 1000-byte buffer. If
    // the read then fails, format and data have already been changed.
    data.resize(std::size_t(std::min<std::int64_t>(info.dataSize, inFile)));
    const std::int64_t got = file.read(data.data(), data.size());
    file.close();
    if (got < 0) return false;
    data.resize(std::size_t(got));  // a truncated file gives what it holds
    return true;
}

}  // namespace lyrovia::audio
