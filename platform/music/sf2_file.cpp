/*
 * Parses a SoundFont in two stages. readSf2 walks the RIFF lists through the reader callback,
 * loads the pdta list into memory and notes only the position and size of the sample data.
 * readHydra then cuts pdta into fixed-size records and builds samples, instruments and presets in
 * that order, since instrument zones are checked against the samples and preset zones against the
 * instruments. It also needs smplBytes settled beforehand to judge the samples. A failure fills in
 * the error text and leaves the result without a file.
 */
#include "platform/music/sf2_file.h"

#include "platform/core/little_endian.h"

#include <algorithm>
#include <cstring>

namespace lyrovia::music {

namespace {

// Record sizes in bytes as stored in the file. Records are found by multiplying an index by these,
// so they must follow the file layout, not the size of any C++ struct.
constexpr std::size_t kPresetHeader = 38, kBag = 4, kModulator = 10, kGenerator = 4, kInstHeader = 22,
                      kSampleHeader = 46;

bool isId(const std::uint8_t* p, const char* id) { return std::memcmp(p, id, 4) == 0; }

std::string name20(const std::uint8_t* p) {
    // A name may fill all 20 bytes with no terminating zero, so the search is bounded and then
    // yields the full 20 characters.
    const auto* end = std::find(p, p + 20, std::uint8_t{0});
    return std::string(reinterpret_cast<const char*>(p), static_cast<std::size_t>(end - p));
}

// Generators that are never valid, and those that are valid in instrument zones only.
bool validInstrumentGenerator(std::uint16_t id) {
    constexpr std::uint16_t unused[] = {14, 18, 19, 20, 42, 49, 55, kSf2Instrument};
    // The upper bound also keeps id a valid index into the set and amount arrays of Sf2Zone.
    return id < kSf2GeneratorCount && std::find(std::begin(unused), std::end(unused), id) == std::end(unused);
}
bool validPresetGenerator(std::uint16_t id) {
    constexpr std::uint16_t sampleOnly[] = {0, 1, 2, 3, 4, 12, 45, 46, 47, 50, 54, 57, 58, kSf2SampleId};
    return validInstrumentGenerator(id) &&
           std::find(std::begin(sampleOnly), std::end(sampleOnly), id) == std::end(sampleOnly);
}

// One sub-chunk of the pdta list: its records.
struct Records {
    // Points into the pdta buffer without owning it, so it must not outlive that buffer. Null
    // means the chunk was not found; a chunk that is present but empty has a pointer and a count
    // of 0.
    const std::uint8_t* data = nullptr;
    std::size_t count = 0;
    const std::uint8_t* at(std::size_t i, std::size_t size) const { return data + i * size; }
};

// Zones of one header (preset or instrument): bags [firstBag, endBag).
bool readZones(const Records& bags, const Records& gens, const Records& mods, std::size_t firstBag,
               std::size_t endBag, bool preset, std::vector<Sf2Zone>& zones, std::string& error) {
    const std::uint16_t terminal = preset ? kSf2Instrument : kSf2SampleId;
    for (std::size_t b = firstBag; b < endBag; ++b) {
        // A bag stores only where its generators and modulators begin; the next bag's start is
        // their end. Bag endBag is therefore read too and must exist, which bagRange checks before
        // the call.
        const std::size_t g0 = readLe16(bags.at(b, kBag)), g1 = readLe16(bags.at(b + 1, kBag));
        const std::size_t m0 = readLe16(bags.at(b, kBag) + 2), m1 = readLe16(bags.at(b + 1, kBag) + 2);
        // Equal indices are fine and mean an empty list for this zone. An end equal to the record
        // count is fine too, since the end is exclusive.
        if (g1 < g0 || m1 < m0 || g1 > gens.count || m1 > mods.count) {
            error = "its zone indices are out of order";
            return false;
        }
        Sf2Zone zone;
        // How far the zone has come: 0 nothing yet, 1 key range read, 2 velocity range or another
        // generator read, 3 target found. A range counts only while the level is low enough, so a
        // key range after a velocity range is ignored.
        int level = 0;
        for (std::size_t g = g0; g < g1; ++g) {
            const std::uint8_t* rec = gens.at(g, kGenerator);
            const std::uint16_t id = readLe16(rec);
            if (id == kSf2KeyRange) {
                if (level == 0) {
                    level = 1;
                    zone.keyLo = rec[2];
                    zone.keyHi = rec[3];
                }
            } else if (id == kSf2VelRange) {
                if (level <= 1) {
                    level = 2;
                    zone.velLo = rec[2];
                    zone.velHi = rec[3];
                }
            } else if (id == terminal) {
                level = 3;
                // The index is unsigned 16-bit, so it cannot collide with the -1 of a global zone.
                // readHydra checks its upper limit once the zones are read.
                zone.target = readLe16(rec + 2);
                break;  // what follows the instrument or sample is ignored
            } else {
                // The level rises even when the generator itself is dropped, so a range that
                // follows it is still ignored.
                level = 2;
                if (preset ? validPresetGenerator(id) : validInstrumentGenerator(id)) {
                    zone.set[id] = true;
                    zone.amount[id] = static_cast<std::int16_t>(readLe16(rec + 2));
                }
            }
        }
        // A zone without instrument or sample is the global zone only when it is the first.
        if (level < 3 && !zones.empty()) continue;
        // Reached only for zones that are kept; a skipped zone loses its modulators as well.
        for (std::size_t m = m0; m < m1; ++m) {
            const std::uint8_t* rec = mods.at(m, kModulator);
            zone.modulators.push_back({readLe16(rec), readLe16(rec + 2),
                                       static_cast<std::int16_t>(readLe16(rec + 4)), readLe16(rec + 6),
                                       readLe16(rec + 8)});
        }
        zones.push_back(std::move(zone));
    }
    return true;
}

bool readHydra(const std::vector<std::uint8_t>& pdta, Sf2File& file, std::string& error) {
    struct Wanted {
        const char* id;
        std::size_t size;
        Records records;
    };
    // The order matters: the references taken below pick their lists by position in this table.
    Wanted wanted[] = {{"phdr", kPresetHeader, {}}, {"pbag", kBag, {}},        {"pmod", kModulator, {}},
                       {"pgen", kGenerator, {}},    {"inst", kInstHeader, {}}, {"ibag", kBag, {}},
                       {"imod", kModulator, {}},    {"igen", kGenerator, {}},  {"shdr", kSampleHeader, {}}};
    for (std::size_t pos = 0; pos + 8 <= pdta.size();) {
        const std::uint8_t* head = pdta.data() + pos;
        const std::uint64_t size = readLe32(head + 4);
        // The loop condition guarantees eight bytes from pos on, so the subtraction cannot wrap
        // below zero.
        if (size > pdta.size() - pos - 8) {
            error = "its instrument data is cut short";
            return false;
        }
        // The first chunk with a given id wins. The division drops an incomplete record at the
        // end: 80 bytes of phdr give 80 / 38 = 2 records.
        for (auto& w : wanted)
            if (isId(head, w.id) && !w.records.data)
                w.records = {head + 8, static_cast<std::size_t>(size / w.size)};
        // Chunks are padded to an even length: a size of 5 advances by 8 + 5 + 1 = 14 bytes.
        pos += 8 + size + (size & 1);
    }
    for (const auto& w : wanted)
        if (!w.records.data) {
            error = std::string("it has no ") + w.id + " chunk";
            return false;
        }
    const Records &phdr = wanted[0].records, &pbag = wanted[1].records, &pmod = wanted[2].records,
                  &pgen = wanted[3].records, &inst = wanted[4].records, &ibag = wanted[5].records,
                  &imod = wanted[6].records, &igen = wanted[7].records, &shdr = wanted[8].records;
    // Every list ends with a terminal record, which only closes the last entry.
    if (phdr.count < 1 || inst.count < 1 || shdr.count < 1 || pbag.count < 1 || ibag.count < 1) {
        error = "its instrument lists have no terminal record";
        return false;
    }

    // Stops before the terminal record, so a list holding nothing else gives no samples.
    for (std::size_t i = 0; i + 1 < shdr.count; ++i) {
        const std::uint8_t* r = shdr.at(i, kSampleHeader);
        Sf2Sample s;
        s.name = name20(r);
        s.start = readLe32(r + 20);
        s.end = readLe32(r + 24);
        s.loopStart = readLe32(r + 28);
        s.loopEnd = readLe32(r + 32);
        s.sampleRate = readLe32(r + 36);
        s.originalPitch = r[40];
        s.pitchCorrection = static_cast<std::int8_t>(r[41]);
        s.type = readLe16(r + 44);
        constexpr std::uint16_t kRom = 0x8000, kKnown = 0x1 | 0x2 | 0x4 | 0x8 | 0x10 | kRom;
        const std::uint64_t words = file.smplBytes / 2;
        // An end of 0 would wrap around when reduced by one; with last at 0 instead, no start lies
        // below it and the sample is unusable. A start of 10 with an end of 11 fails as well,
        // because last is then 10.
        const std::uint32_t last = s.end > 0 ? s.end - 1 : 0;  // the last point, as the synth counts
        s.usable = !(s.type & kRom) && !(s.type & ~kKnown) && file.smplBytes % 2 == 0 && last <= words &&
                   s.start < last;
        // Unusable samples stay in the list, because zones refer to samples by their position in
        // it.
        file.samples.push_back(std::move(s));
    }

    auto bagRange = [&](const Records& headers, std::size_t size, std::size_t offset, std::size_t i,
                        const Records& bags, std::size_t& first, std::size_t& end) {
        first = readLe16(headers.at(i, size) + offset);
        end = readLe16(headers.at(i + 1, size) + offset);
        // Requires bag number end to exist, because readZones looks one bag past the last zone:
        // with 5 bags, end may be at most 4. Equal first and end give an entry without zones.
        if (end < first || end + 1 > bags.count) {
            error = "its zone indices are out of order";
            return false;
        }
        return true;
    };
    for (std::size_t i = 0; i + 1 < inst.count; ++i) {
        Sf2Instrument instrument;
        instrument.name = name20(inst.at(i, kInstHeader));
        std::size_t first = 0, end = 0;
        if (!bagRange(inst, kInstHeader, 20, i, ibag, first, end) ||
            !readZones(ibag, igen, imod, first, end, false, instrument.zones, error))
            return false;
        // The cast to int keeps the comparison signed, so the -1 of a global zone passes instead
        // of turning into a huge index.
        for (const Sf2Zone& z : instrument.zones)
            if (z.target >= static_cast<int>(file.samples.size())) {
                error = "instrument " + instrument.name + " refers to a sample that is not there";
                return false;
            }
        file.instruments.push_back(std::move(instrument));
    }
    for (std::size_t i = 0; i + 1 < phdr.count; ++i) {
        const std::uint8_t* r = phdr.at(i, kPresetHeader);
        Sf2Preset preset;
        preset.name = name20(r);
        preset.program = readLe16(r + 20);
        preset.bank = readLe16(r + 22);
        std::size_t first = 0, end = 0;
        if (!bagRange(phdr, kPresetHeader, 24, i, pbag, first, end) ||
            !readZones(pbag, pgen, pmod, first, end, true, preset.zones, error))
            return false;
        // Instruments are complete by now, so their count is the limit for the targets of preset
        // zones.
        for (const Sf2Zone& z : preset.zones)
            if (z.target >= static_cast<int>(file.instruments.size())) {
                error = "preset " + preset.name + " refers to an instrument that is not there";
                return false;
            }
        file.presets.push_back(std::move(preset));
    }
    return true;
}

}  // namespace

Sf2ReadResult readSf2(const Sf2Reader& read, std::uint64_t fileSize) {
    Sf2ReadResult result;
    std::uint8_t head[12];
    if (!read(0, head, sizeof head) || !isId(head, "RIFF") || !isId(head + 8, "sfbk")) {
        result.error = "it is not a SoundFont file";
        return result;
    }
    Sf2File file;
    // The sum is made in 64 bits, as a declared size near 4 GiB would wrap in 32. Whatever follows
    // the declared end is not looked at.
    const std::uint64_t riffEnd = std::min<std::uint64_t>(fileSize, 8 + std::uint64_t{readLe32(head + 4)});
    std::vector<std::uint8_t> pdta;
    bool haveVersion = false, haveSamples = false, havePdta = false;
    for (std::uint64_t pos = 12; pos + 12 <= riffEnd;) {
        std::uint8_t list[12];
        // A failed read only ends the walk; if a required part was not reached, the check after
        // the loop reports it.
        if (!read(pos, list, sizeof list)) break;
        const std::uint64_t size = readLe32(list + 4);
        const std::uint64_t end = std::min(riffEnd, pos + 8 + size);
        // The list must have room for its four-byte type, or the size computed for pdta below
        // would wrap.
        if (isId(list, "LIST") && end >= pos + 12) {
            if (isId(list + 8, "pdta") && !havePdta) {
                pdta.resize(static_cast<std::size_t>(end - pos - 12));
                if (!pdta.empty() && !read(pos + 12, pdta.data(), pdta.size())) {
                    result.error = "its instrument data is cut short";
                    return result;
                }
                havePdta = true;
            } else {
                // Sub-chunks are recognised by their own id, whichever list holds them; if one is
                // repeated, the later one replaces the earlier.
                for (std::uint64_t sub = pos + 12; sub + 8 <= end;) {
                    std::uint8_t chunk[8];
                    if (!read(sub, chunk, sizeof chunk)) break;
                    const std::uint64_t subSize = readLe32(chunk + 4);
                    if (isId(chunk, "ifil") && subSize >= 4) {
                        std::uint8_t v[4];
                        if (read(sub + 8, v, 4)) {
                            file.versionMajor = readLe16(v);
                            file.versionMinor = readLe16(v + 2);
                            haveVersion = true;
                        }
                    } else if (isId(chunk, "smpl")) {
                        file.smplOffset = sub + 8;
                        // Limits the size to what the list really holds: data starting at 200 in a
                        // list ending at 1000 counts as 800 bytes even if 5000 are declared. The
                        // file is not refused for this; readHydra judges each sample against the
                        // remaining size.
                        file.smplBytes = std::min(subSize, end - std::min(end, sub + 8));
                        haveSamples = true;
                    } else if (isId(chunk, "sm24")) {
                        file.sm24Offset = sub + 8;
                        file.sm24Bytes = std::min(subSize, end - std::min(end, sub + 8));
                    }
                    sub += 8 + subSize + (subSize & 1);
                }
            }
        }
        // Steps by the declared size, not the clamped one; overshooting riffEnd simply ends the
        // loop.
        pos += 8 + size + (size & 1);
    }
    if (!haveVersion || !havePdta || !haveSamples) {
        result.error = "it lacks its version, sample data or instrument data";
        return result;
    }
    // 24-bit sample data counts from version 2.04 on, and only with a byte for every sample point.
    if (file.versionMajor != 2 || file.versionMinor < 4 || file.sm24Bytes < file.smplBytes / 2)
        file.sm24Offset = file.sm24Bytes = 0;
    // On failure the partly filled file is dropped with this function's locals, and the caller
    // gets only the error.
    if (!readHydra(pdta, file, result.error)) return result;
    result.file = std::move(file);
    return result;
}

}  // namespace lyrovia::music
