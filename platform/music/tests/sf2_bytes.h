// Small SoundFont 2 files written byte by byte, for tests of the reader and as fuzzing seeds.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lyrovia::music::testing {

// Tests fill in presets, instruments and samples, and bytes() turns them into a whole file held in
// memory. It gathers records into chunks, chunks into three lists, and the lists into one RIFF
// body, with hydra() run once for the presets and once for the instruments. Indexes, ranges and
// the order of generators go out as given, so a test can also describe a file that a reader has to
// refuse.
struct Sf2Bytes {
    struct Gen {
        std::uint16_t id;
        // A signed amount is passed as its 16-bit pattern, and a key range keeps its low key in
        // the low byte: 0x5010 is 16 to 80.
        std::uint16_t amount;
    };
    struct Zone {
        std::vector<Gen> gens;
        int mods = 0;  // that many modulators (velocity to attenuation)
    };
    struct Header {
        std::string name;
        std::uint16_t program = 0, bank = 0;
        std::vector<Zone> zones;
    };
    struct Sample {
        std::string name;
        // Points counted from the start of the shared sample data, the loop's bounds included, not
        // from the sample's own start.
        std::uint32_t start, end, loopStart, loopEnd;
        std::uint16_t type = 1;
    };
    std::vector<Header> presets, instruments;
    std::vector<Sample> samples;
    std::uint32_t points = 200;  // sample data: a ramp of this many points
    // With two one-zone presets the starts read 0, 1, 0; one preset alone gives 0, 0, which is
    // merely an empty range.
    bool bagsBackwards = false;  // the terminal preset's bags start before the last preset's

    static void put16(std::vector<std::uint8_t>& b, std::uint32_t v) {
        b.push_back(static_cast<std::uint8_t>(v));
        b.push_back(static_cast<std::uint8_t>(v >> 8));
    }
    static void put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
        put16(b, v & 0xFFFF);
        put16(b, v >> 16);
    }
    static void putName(std::vector<std::uint8_t>& b, const std::string& name) {
        for (std::size_t i = 0; i < 20; ++i)
            b.push_back(i < name.size() ? static_cast<std::uint8_t>(name[i]) : 0);
    }
    // Writes no pad byte, so a body has to be even in length, as the records and 16-bit points
    // built here are.
    static void chunk(std::vector<std::uint8_t>& to, const char* id, const std::vector<std::uint8_t>& body) {
        to.insert(to.end(), id, id + 4);
        put32(to, static_cast<std::uint32_t>(body.size()));
        to.insert(to.end(), body.begin(), body.end());
    }
    static std::vector<std::uint8_t> list(const char* type, const std::vector<std::uint8_t>& body) {
        std::vector<std::uint8_t> l(type, type + 4);
        l.insert(l.end(), body.begin(), body.end());
        return l;
    }

    // Headers with their bags, generators and modulators: phdr/inst, pbag/ibag, pmod/imod, pgen/igen.
    void hydra(const std::vector<Header>& headers, bool preset, std::vector<std::uint8_t>& pdta) const {
        std::vector<std::uint8_t> hdr, bag, mod, gen;
        // Running totals across all headers, so each record stores where its own part begins and
        // the next record marks where it ends.
        std::uint32_t bags = 0, gens = 0, mods = 0;
        auto header = [&](const std::string& name, std::uint16_t program, std::uint16_t bank,
                          std::uint32_t at) {
            putName(hdr, name);
            if (preset) {
                put16(hdr, program);
                put16(hdr, bank);
            }
            put16(hdr, at);
            if (preset) {
                put32(hdr, 0);
                put32(hdr, 0);
                put32(hdr, 0);
            }
        };
        for (std::size_t h = 0; h < headers.size(); ++h) {
            header(headers[h].name, headers[h].program, headers[h].bank, bags);
            for (const Zone& z : headers[h].zones) {
                put16(bag, gens);
                put16(bag, mods);
                ++bags;
                for (const Gen& g : z.gens) {
                    put16(gen, g.id);
                    put16(gen, g.amount);
                    ++gens;
                }
                for (int m = 0; m < z.mods; ++m) {
                    put16(mod, 0x0502);  // velocity, negative, unipolar, concave
                    put16(mod, 48);      // initial attenuation
                    put16(mod, 960);
                    put16(mod, 0);
                    put16(mod, 0);
                    ++mods;
                }
            }
        }
        // The terminal record closes the last header's bags. For simple() the instrument's bags
        // start at 0 and this says 1.
        header(preset ? "EOP" : "EOI", 0, 0, preset && bagsBackwards ? 0 : bags);
        // One more bag closes the last zone in the same way: for simple()'s instrument it holds 2
        // generators and 1 modulator.
        put16(bag, gens);
        put16(bag, mods);
        mod.insert(mod.end(), 10, 0);
        gen.insert(gen.end(), 4, 0);
        chunk(pdta, preset ? "phdr" : "inst", hdr);
        chunk(pdta, preset ? "pbag" : "ibag", bag);
        chunk(pdta, preset ? "pmod" : "imod", mod);
        chunk(pdta, preset ? "pgen" : "igen", gen);
    }

    std::vector<std::uint8_t> bytes() const {
        std::vector<std::uint8_t> info, ifil, sdta, smpl, pdta, shdr;
        put16(ifil, 2);
        put16(ifil, 1);
        chunk(info, "ifil", ifil);
        // From point 110 on the value passes 32767 (110 * 300 = 33000) and reads as negative in
        // signed 16-bit samples.
        for (std::uint32_t i = 0; i < points; ++i)
            put16(smpl, (i * 300) & 0xFFFF);
        chunk(sdta, "smpl", smpl);
        hydra(presets, true, pdta);
        hydra(instruments, false, pdta);
        for (const Sample& s : samples) {
            putName(shdr, s.name);
            put32(shdr, s.start);
            put32(shdr, s.end);
            put32(shdr, s.loopStart);
            put32(shdr, s.loopEnd);
            put32(shdr, 22050);
            shdr.push_back(60);
            shdr.push_back(0);
            put16(shdr, 0);
            put16(shdr, s.type);
        }
        putName(shdr, "EOS");
        // A sample record is 46 bytes, 20 of them the name, so 26 zeros complete the terminal one.
        shdr.insert(shdr.end(), 26, 0);
        chunk(pdta, "shdr", shdr);
        std::vector<std::uint8_t> body = {'s', 'f', 'b', 'k'};
        chunk(body, "LIST", list("INFO", info));
        chunk(body, "LIST", list("sdta", sdta));
        chunk(body, "LIST", list("pdta", pdta));
        std::vector<std::uint8_t> file;
        chunk(file, "RIFF", body);
        return file;
    }

    // One preset (bank 0, program 0) with one instrument zone on a looped sample.
    static Sf2Bytes simple() {
        Sf2Bytes f;
        f.samples = {{"ramp", 10, 150, 40, 120}};
        // The sample generator (53) stands last in its zone, since the reader is to ignore what
        // follows it.
        f.instruments = {{"inst", 0, 0, {{{{54, 1}, {53, 0}}, 1}}}};
        f.presets = {{"preset", 0, 0, {{{{41, 0}}}}}};
        return f;
    }
};

}  // namespace lyrovia::music::testing
