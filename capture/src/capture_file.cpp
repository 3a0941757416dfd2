/*
 * Writes captured audio as a RIFF wave file: start lays down the headers and leaves the data chunk
 * open, write appends blocks to it, and close fills in the sizes and the byte count. The chunk
 * records riff_ and data_ must survive from start to close, because ascending out of them
 * completes their headers. open_ is set only once the whole header is written, so write and close
 * do nothing useful or harmful before that.
 */
#include "capture/src/capture_file.h"

#include "platform/core/little_endian.h"
#include "platform/messages/trace.h"

#include <cstdio>

namespace lyrovia::wavetap {

using messages::trace;
using riff::makeFourCC;

namespace {
constexpr riff::FourCC kWave = makeFourCC('W', 'A', 'V', 'E');
constexpr riff::FourCC kFmt = makeFourCC('f', 'm', 't', ' ');
constexpr riff::FourCC kFact = makeFourCC('f', 'a', 'c', 't');
constexpr riff::FourCC kData = makeFourCC('d', 'a', 't', 'a');
}  // namespace

bool CaptureFile::writeHeader(const com::WaveFormat& format) {
    riff_ = {};
    riff_.formType = kWave;
    if (!file_.createChunk(riff_, riff::CreateRiff)) return false;
    riff::ChunkInfo fmt;
    fmt.id = kFmt;
    if (!file_.createChunk(fmt)) return false;
    // PCM readers expect the classic 16-byte block; other tags carry the extra-size field.
    const auto bytes = format.toBytes();
    const std::size_t size =
        format.formatTag == com::WAVE_FORMAT_PCM ? com::WaveFormat::kPcmSize : bytes.size();
    if (file_.write(bytes.data(), size) != std::int64_t(size) || !file_.ascend(fmt)) return false;
    riff::ChunkInfo fact;
    fact.id = kFact;
    std::uint8_t unknown[4];
    writeLe32(unknown, 0xFFFFFFFF);
    return file_.createChunk(fact) && file_.write(unknown, 4) == 4 && file_.ascend(fact);
}

bool CaptureFile::start(const char* name, const com::WaveFormat& given) {
    close();
    com::WaveFormat format = given;
    // No extra format bytes are taken over from the caller, so the size field must say zero or
    // readers would expect more.
    format.extraSize = 0;
    trace("-------- DMO MESSAGE -------");
    trace(name);
    bool created = file_.open(name, riff::OpenMode::Create, kBufferSize);
    if (created) messages::tracef("WaveCreateFile: %s\n", name);
    created = created && writeHeader(format);
    if (!created) {
        trace("DMO ::: Can not Create the Wave File");
        trace("Failed to Create Wave File");
        // open_ is still false here, so the member close() would return at once; the underlying
        // file has to be closed directly.
        file_.close();
        return false;
    }
    trace("DMO ::: No Error in Creation of Wave File");
    data_ = {};
    data_.id = kData;
    if (!file_.createChunk(data_)) {
        trace("Failed to Start Writing to Wave");
        file_.close();
        return false;
    }
    bytes_ = 0;
    full_ = false;
    open_ = true;
    return true;
}

bool CaptureFile::write(const std::uint8_t* data, std::uint32_t size) {
    if (!open_) return false;
    // The sum is 64-bit and cannot wrap. With the default limit of 4294967231 and 4294967000 bytes
    // written, a block of 231 still fits and one of 232 is refused. full_ only silences repeated
    // traces; a later, smaller block may still be written.
    if (bytes_ + size > maxDataBytes_) {
        if (!full_) trace("Failed to Write Data to the Wave File");
        full_ = true;
        return false;
    }
    if (file_.write(data, size) != std::int64_t(size)) {
        trace("Failed to Write Data to the Wave File");
        return false;
    }
    bytes_ += size;
    return true;
}

void CaptureFile::close() {
    if (!open_) return;
    open_ = false;
    // Chunks nest, so data is finished before the RIFF chunk around it.
    bool ok = file_.ascend(data_) && file_.ascend(riff_);
    if (ok) {
        riff::ChunkInfo riff;
        riff.formType = kWave;
        riff::ChunkInfo fact;
        fact.id = kFact;
        std::uint8_t count[4];
        writeLe32(count, std::uint32_t(bytes_));
        // The position of the fact chunk was not kept, so it is found again from the start of the
        // file and its placeholder overwritten in place.
        ok = file_.seek(0, SEEK_SET) == 0 && file_.descend(riff, nullptr, riff::FindRiff) &&
             file_.descend(fact, &riff, riff::FindChunk) && file_.write(count, 4) == 4 &&
             file_.ascend(fact) && file_.ascend(riff);
    }
    // Runs even when a step above failed, so the file never stays open.
    if (!file_.close()) ok = false;
    if (!ok) trace("Failed to Close Wave File");
    bytes_ = 0;
}

}  // namespace lyrovia::wavetap
