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
    riff::ChunkInfo form;
    form.formType = kWaveForm;
    if (!file.descend(form, nullptr, riff::FindRiff)) return fail(WaveFileError::NotWave);
    info.formStart = form.dataOffset + 4;
    riff::ChunkInfo fmt;
    fmt.id = kFmtChunk;
    if (!file.descend(fmt, &form, riff::FindChunk)) return fail(WaveFileError::NoFmt);
    info.fmtChunkSize = fmt.size;
    std::uint8_t raw[kWaveFormatBytes] = {};
    const std::size_t want = std::min<std::size_t>(fmt.size, kWaveFormatBytes);
    if (file.read(raw, want) != std::int64_t(want)) return fail(WaveFileError::ShortFmt);
    info.format = parseWaveFormat(raw, want);
    if (requirePcm && info.format.formatTag != kWaveFormatPcm) return fail(WaveFileError::NotPcm);
    if (!file.ascend(fmt)) return fail(WaveFileError::NoData);
    riff::ChunkInfo data;
    data.id = kDataChunk;
    if (!file.descend(data, &form, riff::FindChunk)) return fail(WaveFileError::NoData);
    info.dataStart = data.dataOffset;
    info.dataHeaderStart = data.dataOffset - 8;
    info.dataSize = data.size;
    return WaveFileError::None;
}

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
    data.resize(info.dataSize);
    const std::int64_t got = file.read(data.data(), data.size());
    file.close();
    if (got < 0) return false;
    data.resize(std::size_t(got));  // a truncated file gives what it holds
    return true;
}

}  // namespace lyrovia::audio
