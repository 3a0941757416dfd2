/*
 * Drives the capture effect through its interfaces and checks both the audio it passes on and the
 * wave file it leaves behind. A typical test makes an Effect, sets the types, then the file name,
 * and sends blocks through Process or the ProcessInput/ProcessOutput pair. The file is read back
 * only after Flush, FreeStreamingResources or the release of the effect, since these complete it.
 * Seeded blocks from pattern let the expected bytes be rebuilt and compared exactly. The remaining
 * tests cover type negotiation, buffer ownership, saved settings, cloning, parameter description
 * and envelopes, and flushing while another thread renders.
 */
#include "capture/tests/effect_fixture.h"
#include "capture/tests/wave_chunks.h"
#include "platform/com/media_buffer.h"
#include "platform/com/memory_stream.h"
#include "platform/com/task_memory.h"
#include "platform/messages/trace.h"
#include "platform/tests/test_env.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <thread>

using namespace lyrovia::com;
using namespace lyrovia::wavetap;
using namespace lyrovia::wavetap::testing;

namespace {

// Collects what the command prints on standard output. An exit status other than zero puts
// "failed: " in front, so a command that prints the right text and then fails still doesn't
// compare equal. If popen gives no pipe, the result is an empty string.
std::string run(const std::string& command) {
    std::string out;
    if (FILE* p = ::popen(command.c_str(), "r")) {
        char buf[256];
        while (std::fgets(buf, sizeof buf, p))
            out += buf;
        if (::pclose(p) != 0) out = "failed: " + out;
    }
    // The tools end their output with a newline, which would spoil the comparison with a plain
    // number or name.
    while (!out.empty() && (out.back() == '\n' || out.back() == ' '))
        out.pop_back();
    return out;
}

std::vector<std::uint8_t> concat(const std::vector<std::vector<std::uint8_t>>& parts) {
    std::vector<std::uint8_t> all;
    for (const auto& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

}  // namespace

TEST(CaptureEffect, WritesTheAudioAsAWaveFileWithItsFormatAndFact) {
    lyrovia::testing::ScratchFolder scratch;
    struct Case {
        std::uint16_t tag, channels;
        std::uint32_t rate;
        std::uint16_t bits;
        std::size_t fmtSize;
        const char* soxEncoding;
    } cases[] = {
        {WAVE_FORMAT_PCM, 2, 22050, 16, 16, "Signed Integer PCM"},
        {WAVE_FORMAT_IEEE_FLOAT, 1, 48000, 32, 18, "Floating Point PCM"},
    };
    // Each format gets its own recorder, so the trace lines of the first capture can't satisfy the
    // checks on the second.
    for (const auto& c : cases) {
        lyrovia::messages::TraceRecorder traces;
        const std::string path = scratch.file("capture-" + std::to_string(c.tag) + ".wav");
        // Both formats have 4-byte frames, so b is 4411 frames or 17644 bytes in either case: 4411
        // * 16 / 8 * 2 and 4411 * 32 / 8 * 1. With the 8820 bytes of a, the file holds 26464
        // bytes.
        std::vector<std::uint8_t> a = pattern(8820, 1), b = pattern(4411 * c.bits / 8 * c.channels, 2);
        {
            Effect e;
            e.setTypes(waveType(c.tag, c.channels, c.rate, c.bits));
            e.name(path);
            EXPECT_EQ(e.process(a), S_OK);
            EXPECT_EQ(e.process(b), S_OK);
        }  // releasing the effect completes the file

        WaveChunks w = readWave(path);
        ASSERT_TRUE(w.valid) << path;
        // Must stop the test on a mismatch, because the lines below index three chunks. The order
        // matters too: fmt and fact come before the audio.
        ASSERT_EQ(w.chunks.size(), 3u);
        EXPECT_EQ(w.chunks[0].id, "fmt ");
        EXPECT_EQ(w.chunks[1].id, "fact");
        EXPECT_EQ(w.chunks[2].id, "data");
        const Chunk& fmt = w.chunks[0];
        ASSERT_EQ(fmt.size, c.fmtSize);
        // Bytes per frame: 16 * 2 / 8 = 4 for the stereo PCM case and 32 * 1 / 8 = 4 for mono
        // float.
        const std::uint16_t align = std::uint16_t(c.bits * c.channels / 8);
        EXPECT_EQ(le16(&fmt.data[0]), c.tag);
        EXPECT_EQ(le16(&fmt.data[2]), c.channels);
        EXPECT_EQ(le32(&fmt.data[4]), c.rate);
        EXPECT_EQ(le32(&fmt.data[8]), c.rate * align);
        EXPECT_EQ(le16(&fmt.data[12]), align);
        EXPECT_EQ(le16(&fmt.data[14]), c.bits);
        // Only the float case has the two extra bytes that give the size of an extension, here
        // zero. The PCM block ends after 16 bytes, so reading offset 16 there would run past its
        // data.
        if (c.fmtSize == 18) {
            EXPECT_EQ(le16(&fmt.data[16]), 0);
        }
        EXPECT_EQ(w.chunks[2].data, concat({a, b}));
        ASSERT_EQ(w.chunks[1].size, 4u);
        // The value is compared as a count of bytes, 26464, not of frames.
        EXPECT_EQ(le32(w.chunks[1].data.data()), a.size() + b.size());

        // An independent reader agrees.
        EXPECT_EQ(run("soxi -r '" + path + "'"), std::to_string(c.rate));
        EXPECT_EQ(run("soxi -c '" + path + "'"), std::to_string(c.channels));
        EXPECT_EQ(run("soxi -e '" + path + "'"), c.soxEncoding);
        // soxi counts samples per channel, so the byte total is divided by the frame size: 26464 /
        // 4 = 6616.
        EXPECT_EQ(run("soxi -s '" + path + "'"), std::to_string((a.size() + b.size()) / align));

        for (const char* line : {"***DMO Class Constructor***", "***DMO Parameter Set***", "InitiateWaveFile",
                                 "-------- DMO MESSAGE -------", "DMO ::: No Error in Creation of Wave File"})
            EXPECT_TRUE(traces.contains(line)) << line;
        EXPECT_TRUE(traces.contains("WaveCreateFile: " + path));
    }
}

// S_FALSE is the effect's way to say that the audio went through but reached no file.
// Effect::process also checks that such a block comes out unaltered. Setting the name later
// doesn't bring back the earlier block: the data chunk must equal late alone.
TEST(CaptureEffect, AudioBeforeANameIsPassedButNotWritten) {
    lyrovia::testing::ScratchFolder scratch;
    const std::string path = scratch.file("late.wav");
    Effect e;
    e.setTypes(waveType(WAVE_FORMAT_PCM, 2, 44100, 16));
    const auto early = pattern(4000, 1), late = pattern(4000, 2);
    EXPECT_EQ(e.process(early), S_FALSE);
    EXPECT_FALSE(std::filesystem::exists(path));
    e.name(path);
    EXPECT_EQ(e.process(late), S_OK);
    ASSERT_EQ(e.object->Flush(), S_OK);
    EXPECT_EQ(readWave(path).find("data").data, late);
}

TEST(CaptureEffect, FlushCompletesTheFileAndASecondFlushChangesNothing) {
    lyrovia::testing::ScratchFolder scratch;
    const std::string path = scratch.file("million.wav");
    Effect e;
    e.setTypes(waveType(WAVE_FORMAT_PCM, 2, 44100, 16));
    e.name(path);
    std::vector<std::vector<std::uint8_t>> blocks;
    // Sends 56 blocks of 17640 bytes, 987840 in all, and then the remaining 12160. The block
    // number is the seed, so a swapped or repeated block changes the data.
    for (std::uint32_t sent = 0, i = 0; sent < 1'000'000; ++i) {
        blocks.push_back(pattern(std::min<std::uint32_t>(17640, 1'000'000 - sent), i));
        sent += std::uint32_t(blocks.back().size());
        ASSERT_EQ(e.process(blocks.back()), S_OK);
    }
    ASSERT_EQ(e.object->Flush(), S_OK);
    // Keeps the whole file, header included, to compare after the second flush.
    const auto first = readFile(path);
    WaveChunks w = readWave(path);
    ASSERT_TRUE(w.valid);
    EXPECT_EQ(w.find("data").size, 1'000'000u);
    EXPECT_EQ(w.find("data").data, concat(blocks));
    EXPECT_EQ(le32(w.find("fact").data.data()), 1'000'000u);

    // No audio has arrived since the last flush, so this one must not open the file again;
    // starting it anew would lose the million bytes.
    ASSERT_EQ(e.object->Flush(), S_OK);
    EXPECT_EQ(readFile(path), first);

    // Audio after a flush starts the file again under the same name.
    const auto again = pattern(1001, 99);  // odd: the data chunk gets its pad byte
    EXPECT_EQ(e.process(again), S_OK);
    // Completes the file just as Flush does, so it can be read while the effect still exists.
    ASSERT_EQ(e.object->FreeStreamingResources(), S_OK);
    w = readWave(path);
    ASSERT_TRUE(w.valid);
    // Only the new block is left, as the restart replaced the earlier contents. The reported data
    // is 1001 bytes long; the pad byte isn't part of it.
    EXPECT_EQ(w.find("data").data, again);
    EXPECT_EQ(le32(w.find("fact").data.data()), 1001u);
}

// The name is looked up when a file starts, not for each block. Block b comes after the renaming
// but still goes to one.wav, which is open at that point. Flush closes it, and c is the first
// block to open two.wav.
TEST(CaptureEffect, ANewNameTakesEffectWithTheNextFile) {
    lyrovia::testing::ScratchFolder scratch;
    Effect e;
    e.setTypes(waveType(WAVE_FORMAT_PCM, 1, 8000, 8));
    e.name(scratch.file("one.wav"));
    const auto a = pattern(800, 1), b = pattern(800, 2), c = pattern(800, 3);
    e.process(a);
    e.name(scratch.file("two.wav"));
    e.process(b);
    EXPECT_FALSE(std::filesystem::exists(scratch.file("two.wav")));
    ASSERT_EQ(e.object->Flush(), S_OK);
    e.process(c);
    ASSERT_EQ(e.object->Flush(), S_OK);
    EXPECT_EQ(readWave(scratch.file("one.wav")).find("data").data, concat({a, b}));
    EXPECT_EQ(readWave(scratch.file("two.wav")).find("data").data, c);
}

// The failure shows in the return value as S_FALSE, the same code as for audio without a name, and
// the audio still passes unchanged. Details go only to the trace.
TEST(CaptureEffect, AFileThatCannotBeCreatedIsReportedOnlyToTheDebuggerAndNotRetried) {
    lyrovia::testing::ScratchFolder scratch;
    lyrovia::messages::TraceRecorder traces;
    Effect e;
    e.setTypes(waveType(WAVE_FORMAT_PCM, 2, 44100, 16));
    // The parent folder doesn't exist, and the effect isn't expected to create it, so opening the
    // file must fail.
    e.name(scratch.file("no-such-folder/x.wav"));
    EXPECT_EQ(e.process(pattern(400, 1)), S_FALSE);
    EXPECT_EQ(e.process(pattern(400, 2)), S_FALSE);
    EXPECT_TRUE(traces.contains("DMO ::: Can not Create the Wave File"));
    EXPECT_TRUE(traces.contains("Failed to Create Wave File"));
    auto lines = traces.lines();
    // Two blocks were processed but the attempt was traced once, which shows that the second block
    // didn't try again. A retry per block would repeat a failing file operation on the render
    // path.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "InitiateWaveFile"), 1);

    // After a flush, with a usable name, capture works again.
    e.name(scratch.file("ok.wav"));
    // Flush has no finished file to complete here; it ends the failed attempt so that the next
    // block may start a file.
    ASSERT_EQ(e.object->Flush(), S_OK);
    EXPECT_EQ(e.process(pattern(400, 3)), S_OK);
    ASSERT_EQ(e.object->Flush(), S_OK);
    EXPECT_EQ(readWave(scratch.file("ok.wav")).find("data").data, pattern(400, 3));
}

// Walks through the order a host follows: nothing works until types are set, the input is chosen
// first, and the output must then equal it. Audio is handled in place, so the two streams can't
// differ.
TEST(CaptureEffect, NegotiatesOneTypeForBothStreams) {
    Effect e;
    const MediaType stereo = waveType(WAVE_FORMAT_PCM, 2, 44100, 16);
    const MediaType mono = waveType(WAVE_FORMAT_PCM, 1, 44100, 16);
    std::uint32_t size = 0, lookahead = 0, alignment = 0;
    EXPECT_EQ(e.object->GetInputSizeInfo(0, &size, &lookahead, &alignment), DMO_E_TYPE_NOT_SET);
    std::uint8_t data[4] = {};
    EXPECT_EQ(e.inPlace->Process(4, data, 0, 0), DMO_E_TYPE_NOT_SET);

    EXPECT_EQ(e.object->SetInputType(1, &stereo, 0), DMO_E_INVALIDSTREAMINDEX);
    // A test-only call answers whether the type would be accepted and stores nothing, so the
    // current type must still be unset afterwards.
    EXPECT_EQ(e.object->SetInputType(0, &stereo, DMO_SET_TYPEF_TEST_ONLY), S_OK);
    MediaType current;
    EXPECT_EQ(e.object->GetInputCurrentType(0, &current), DMO_E_TYPE_NOT_SET);
    ASSERT_EQ(e.object->SetInputType(0, &stereo, 0), S_OK);
    // With the input set, the output is offered exactly that and nothing else is taken.
    EXPECT_EQ(e.object->GetOutputType(0, 0, &current), S_OK);
    EXPECT_EQ(current, stereo);
    EXPECT_EQ(e.object->GetOutputType(0, 1, &current), DMO_E_NO_MORE_ITEMS);
    EXPECT_EQ(e.object->SetOutputType(0, &mono, 0), DMO_E_INVALIDTYPE);
    // The refused mono type must leave no trace: the output remains unset rather than half
    // changed.
    EXPECT_EQ(e.object->GetOutputCurrentType(0, &current), DMO_E_TYPE_NOT_SET);
    ASSERT_EQ(e.object->SetOutputType(0, &stereo, 0), S_OK);

    ASSERT_EQ(e.object->GetInputSizeInfo(0, &size, &lookahead, &alignment), S_OK);
    // The smallest unit is one frame: 2 channels * 16 bits / 8 = 4 bytes.
    EXPECT_EQ(size, 4u);
    EXPECT_EQ(lookahead, 0u);
    EXPECT_EQ(alignment, 1u);
    std::uint32_t in = 0, out = 0;
    e.object->GetStreamCount(&in, &out);
    e.object->GetInputStreamInfo(0, &in);
    e.object->GetOutputStreamInfo(0, &out);
    EXPECT_EQ(in, 5u);
    EXPECT_EQ(out, 5u);

    // With the clear flag a null type is valid and removes the one that was set.
    ASSERT_EQ(e.object->SetInputType(0, nullptr, DMO_SET_TYPEF_CLEAR), S_OK);
    EXPECT_EQ(e.object->GetInputCurrentType(0, &current), DMO_E_TYPE_NOT_SET);
}

// Follows one input buffer through the streaming interface. ProcessInput keeps it, ProcessOutput
// hands it out in pieces as large as the host's buffers allow, and new input is refused until the
// last piece is gone. The file must end up with the same bytes however they were split.
TEST(CaptureEffect, ProcessInputAndOutputCopyWriteAndStampTheAudio) {
    lyrovia::testing::ScratchFolder scratch;
    Effect e;
    e.setTypes(waveType(WAVE_FORMAT_PCM, 2, 44100, 16));  // 176400 bytes per second
    e.name(scratch.file("streamed.wav"));
    const auto audio = pattern(1000, 7);

    // attach takes over the reference that createMediaBuffer returns, so the smart pointer's
    // release balances it.
    auto input = ComPtr<IMediaBuffer>::attach(createMediaBuffer(1000));
    std::uint8_t* p = nullptr;
    input->GetBufferAndLength(&p, nullptr);
    std::copy(audio.begin(), audio.end(), p);
    input->SetLength(1000);
    const ReferenceTime start = 5'000'000;
    // The time flag marks start as valid, and the output stamps are derived from it.
    ASSERT_EQ(e.object->ProcessInput(0, input.get(), DMO_INPUT_DATA_BUFFERF_TIME, start, 0), S_OK);
    // Starts at 1 so that the 0 expected below can only have been written by the call.
    std::uint32_t status = 1;
    e.object->GetInputStatus(0, &status);
    EXPECT_EQ(status, 0u);
    // The first buffer hasn't been drained yet, and only one can be held. A discontinuity is
    // turned down for the same reason.
    EXPECT_EQ(e.object->ProcessInput(0, input.get(), 0, 0, 0), DMO_E_NOTACCEPTING);
    EXPECT_EQ(e.object->Discontinuity(0), DMO_E_NOTACCEPTING);

    std::vector<std::uint8_t> received;
    // The 1000 bytes leave in two rounds, 600 and then 400, since each output buffer takes at most
    // 600.
    for (int round = 0; round < 2; ++round) {
        auto output = ComPtr<IMediaBuffer>::attach(createMediaBuffer(600));
        OutputDataBuffer out{output.get()};
        ASSERT_EQ(e.object->ProcessOutput(0, 1, &out, &status), S_OK);
        std::uint8_t* q = nullptr;
        std::uint32_t length = 0;
        output->GetBufferAndLength(&q, &length);
        EXPECT_EQ(length, round == 0 ? 600u : 400u);
        received.insert(received.end(), q, q + length);
        // Times count 100 ns units, 10'000'000 to the second. The second piece begins 600 bytes
        // later: 600 * 10'000'000 / 176400 = 34013 after rounding down, so its stamp is 5'034'013.
        // The lengths are 34013 and 22675.
        EXPECT_EQ(out.timestamp, round == 0 ? start : start + 600 * 10'000'000LL / 176400);
        EXPECT_EQ(out.timelength, ReferenceTime(length) * 10'000'000 / 176400);
        EXPECT_EQ(out.status & DMO_OUTPUT_DATA_BUFFERF_TIME, DMO_OUTPUT_DATA_BUFFERF_TIME);
        // Incomplete tells the host to call again. It is set while 400 bytes remain and gone once
        // the buffer is empty.
        EXPECT_EQ((out.status & DMO_OUTPUT_DATA_BUFFERF_INCOMPLETE) != 0, round == 0);
    }
    EXPECT_EQ(received, audio);
    auto output = ComPtr<IMediaBuffer>::attach(createMediaBuffer(600));
    OutputDataBuffer out{output.get()};
    // With nothing held there is no output to produce, which is S_FALSE and not an error. A buffer
    // count other than the single output stream is an invalid argument.
    EXPECT_EQ(e.object->ProcessOutput(0, 1, &out, &status), S_FALSE);
    EXPECT_EQ(e.object->ProcessOutput(0, 2, &out, &status), E_INVALIDARG);
    e.object->GetInputStatus(0, &status);
    EXPECT_EQ(status, DMO_INPUT_STATUSF_ACCEPT_DATA);

    // An output the host discards still reaches the file.
    const auto more = pattern(300, 8);
    auto second = ComPtr<IMediaBuffer>::attach(createMediaBuffer(300));
    std::uint8_t* q = nullptr;
    second->GetBufferAndLength(&q, nullptr);
    std::copy(more.begin(), more.end(), q);
    second->SetLength(300);
    ASSERT_EQ(e.object->ProcessInput(0, second.get(), 0, 0, 0), S_OK);
    OutputDataBuffer none{};
    // A missing buffer without the discard flag is refused and the input stays held. That is why
    // the next call can still consume these 300 bytes, and why they appear in the file once.
    EXPECT_EQ(e.object->ProcessOutput(0, 1, &none, &status), E_POINTER);
    EXPECT_EQ(e.object->ProcessOutput(DMO_PROCESS_OUTPUT_DISCARD_WHEN_NO_BUFFER, 1, &none, &status), S_OK);

    ASSERT_EQ(e.object->Flush(), S_OK);
    std::vector<std::uint8_t> expected = audio;
    expected.insert(expected.end(), more.begin(), more.end());
    EXPECT_EQ(readWave(scratch.file("streamed.wav")).find("data").data, expected);
}

TEST(CaptureEffect, FlushReleasesAHeldInputBuffer) {
    Effect e;
    e.setTypes(waveType(WAVE_FORMAT_PCM, 2, 44100, 16));
    // Kept as a raw pointer because the test needs the count that Release returns. The creator's
    // reference is the only one that may be left after Flush, so releasing it must give 0.
    IMediaBuffer* input = createMediaBuffer(64);
    ASSERT_EQ(e.object->ProcessInput(0, input, 0, 0, 0), S_OK);
    ASSERT_EQ(e.object->Flush(), S_OK);
    EXPECT_EQ(input->Release(), 0u);  // the effect no longer holds it
}

TEST(CaptureEffect, ParametersPersistAsA264ByteBlock) {
    Effect e;
    CaptureParams got;
    // Filled with a nonzero pattern so that the zeros checked below must come from
    // GetAllParameters.
    got.reserved = 0x55555555;
    std::memset(got.fileName, 0x55, sizeof got.fileName);
    ASSERT_EQ(e.params->GetAllParameters(&got), S_OK);
    EXPECT_EQ(got.reserved, 0u);
    EXPECT_EQ(got.fileName[0], '\0');
    auto persist = e.as<IPersistStream>(IID_IPersistStream);
    // A fresh effect counts as unsaved even before a name is set.
    EXPECT_EQ(persist->IsDirty(), S_OK);
    std::uint64_t max = 0;
    persist->GetSizeMax(&max);
    EXPECT_EQ(max, 264u);

    e.name("/tmp/some folder/song.wav");
    auto stream = ComPtr<IStream>::attach(createMemoryStream());
    // Passing true asks Save to clear the unsaved mark, but only once the whole block is written,
    // as the failing save further down shows.
    ASSERT_EQ(persist->Save(stream.get(), true), S_OK);
    EXPECT_EQ(persist->IsDirty(), S_FALSE);
    const auto saved = memoryStreamBytes(stream.get());
    // The block is 4 reserved bytes followed by a 260-byte name field, 264 together whatever the
    // length of the name.
    ASSERT_EQ(saved.size(), 264u);
    EXPECT_EQ(le32(saved.data()), 0u);
    EXPECT_STREQ(reinterpret_cast<const char*>(saved.data() + 4), "/tmp/some folder/song.wav");

    Effect loaded;
    auto loadedPersist = loaded.as<IPersistStream>(IID_IPersistStream);
    auto in = ComPtr<IStream>::attach(createMemoryStream(saved));
    ASSERT_EQ(loadedPersist->Load(in.get()), S_OK);
    EXPECT_EQ(loadedPersist->IsDirty(), S_FALSE);
    loaded.params->GetAllParameters(&got);
    EXPECT_STREQ(got.fileName, "/tmp/some folder/song.wav");

    // A short block is refused and the name stays.
    auto shortStream = ComPtr<IStream>::attach(createMemoryStream(std::vector<std::uint8_t>(100, 'x')));
    EXPECT_EQ(loadedPersist->Load(shortStream.get()), E_FAIL);
    loaded.params->GetAllParameters(&got);
    EXPECT_STREQ(got.fileName, "/tmp/some folder/song.wav");

    // A medium that takes only part of the block fails the save and the settings stay unsaved.
    e.name("/tmp/other.wav");
    // This stream accepts 100 bytes, fewer than the 264 needed. Clearing the unsaved mark here
    // would let a host drop the new name without ever storing it.
    auto full = ComPtr<IStream>::attach(createMemoryStream({}, 100));
    EXPECT_EQ(persist->Save(full.get(), true), E_FAIL);
    EXPECT_EQ(persist->IsDirty(), S_OK);

    Guid clsid;
    persist->GetClassID(&clsid);
    EXPECT_EQ(clsid, CLSID_Wavetap);
}

TEST(CaptureEffect, ANameWithoutTerminatorIsCutTo255Characters) {
    Effect e;
    CaptureParams p;
    // Fills the whole 260-byte field, leaving no zero to mark the end. The effect must cut the
    // name and terminate it itself, or readers would run past the field.
    std::memset(p.fileName, 'a', sizeof p.fileName);
    ASSERT_EQ(e.params->SetAllParameters(&p), S_OK);
    CaptureParams got;
    e.params->GetAllParameters(&got);
    EXPECT_EQ(std::string(got.fileName), std::string(255, 'a'));
    EXPECT_EQ(e.params->SetAllParameters(nullptr), E_POINTER);
    EXPECT_EQ(e.params->GetAllParameters(nullptr), E_POINTER);
}

TEST(CaptureEffect, CloneCarriesTypesParameterAndName) {
    lyrovia::testing::ScratchFolder scratch;
    Effect e;
    e.setTypes(waveType(WAVE_FORMAT_PCM, 2, 32000, 16));
    e.name(scratch.file("clone.wav"));
    auto params = e.as<IMediaParams>(IID_IMediaParams);
    // A value other than the default, so finding 42 in the clone shows that it was copied.
    ASSERT_EQ(params->SetParam(0, 42), S_OK);

    ComPtr<IMediaObjectInPlace> clone;
    ASSERT_EQ(e.inPlace->Clone(clone.put()), S_OK);
    ComPtr<IMediaParams> cloneParams;
    clone->QueryInterface(IID_IMediaParams, cloneParams.putVoid());
    float v = 0;
    cloneParams->GetParam(0, &v);
    EXPECT_EQ(v, 42);
    auto audio = pattern(1280, 5);
    EXPECT_EQ(clone->Process(std::uint32_t(audio.size()), audio.data(), 0, 0), S_OK);
    // The clone lives as long as either pointer holds it. Both have to go before the file is
    // complete and can be read.
    cloneParams.reset();
    clone.reset();
    WaveChunks w = readWave(scratch.file("clone.wav"));
    ASSERT_TRUE(w.valid);
    // The original processed nothing, so this file can only come from the clone. The pattern is
    // built again because Process was given audio itself to work on.
    EXPECT_EQ(w.find("data").data, pattern(1280, 5));
    // Only the original is still counted; a leaked clone would make this 2 and keep the module
    // from unloading.
    EXPECT_EQ(e.module.count(), 1);
}

TEST(CaptureEffect, DescribesItsParameterAndPage) {
    Effect e;
    auto info = e.as<IMediaParamInfo>(IID_IMediaParamInfo);
    ParamInfo p;
    ASSERT_EQ(info->GetParamInfo(0, &p), S_OK);
    EXPECT_EQ(p.type, MPT_INT);
    EXPECT_EQ(p.caps, 0x1Fu);
    EXPECT_EQ(p.maxValue, 100);
    EXPECT_STREQ(p.label, "Param1");
    EXPECT_STREQ(p.unitText, "units");
    Guid format;
    ASSERT_EQ(info->GetSupportedTimeFormat(0, &format), S_OK);
    EXPECT_EQ(format, GUID_TIME_REFERENCE);
    EXPECT_EQ(info->GetSupportedTimeFormat(1, &format), E_INVALIDARG);

    auto pages = e.as<ISpecifyPropertyPages>(IID_ISpecifyPropertyPages);
    CountedGuids list;
    ASSERT_EQ(pages->GetPages(&list), S_OK);
    ASSERT_EQ(list.count, 1u);
    EXPECT_EQ(list.elements[0], CLSID_WavetapPropertyPage);
    // GetPages allocates the array and the caller owns it, so it has to be freed here.
    taskFree(list.elements);
}

TEST(CaptureEffect, ProcessBringsTheMediaParameterToEachBlocksStart) {
    Effect e;
    e.setTypes(waveType(WAVE_FORMAT_PCM, 2, 44100, 16));
    auto params = e.as<IMediaParams>(IID_IMediaParams);
    // Rises linearly from 0 to 100 between times 1'000'000 and 2'000'000. A block starting at
    // 1'500'000 is halfway and gives 50; one at 3'000'000 lies past the end and finds the final
    // value, 100. No file name is set, so the parameter moves whether or not audio is captured.
    const EnvelopeSegment ramp{1'000'000, 2'000'000, 0, 100, MP_CURVE_LINEAR, MPF_ENVLP_STANDARD};
    ASSERT_EQ(params->AddEnvelope(0, 1, &ramp), S_OK);
    const auto block = pattern(400, 1);
    float v = -1;
    e.process(block, 1'500'000);
    params->GetParam(0, &v);
    EXPECT_EQ(v, 50);
    e.process(block, 3'000'000);
    params->GetParam(0, &v);
    EXPECT_EQ(v, 100);
}

// The render thread writes while the control side flushes: every file must come out whole.
TEST(CaptureEffect, FlushesRacingTheRenderThreadLeaveCompleteFiles) {
    lyrovia::testing::ScratchFolder scratch;
    const std::string path = scratch.file("race.wav");
    Effect e;
    e.setTypes(waveType(WAVE_FORMAT_PCM, 2, 44100, 16));
    e.name(path);
    std::atomic<bool> stop{false};
    std::thread render([&] {
        std::vector<std::uint8_t> block(1764, 0x11);
        // Calls Process directly to keep the loop tight, without the copy and comparison that
        // Effect::process makes for each block.
        while (!stop)
            e.inPlace->Process(std::uint32_t(block.size()), block.data(), 0, 0);
    });
    // Each flush may land before, after or during a block, and the next block starts the same path
    // again. Fifty rounds about a millisecond apart give many chances for the two threads to meet.
    for (int i = 0; i < 50; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        e.object->Flush();
    }
    stop = true;
    render.join();
    // Runs after join, so no block can follow it: the file read below is the last one and is
    // closed.
    ASSERT_EQ(e.object->Flush(), S_OK);
    WaveChunks w = readWave(path);
    ASSERT_TRUE(w.valid);
    // The stored size and the real size agree only if no write slipped in between completing the
    // header and closing the file.
    EXPECT_EQ(le32(w.find("fact").data.data()), w.find("data").size);
    // A block is written whole or not at all, so the data must be a multiple of the 1764-byte
    // block.
    EXPECT_EQ(w.find("data").size % 1764, 0u);
}
