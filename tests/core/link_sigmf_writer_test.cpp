// The SigMF writer alone: exact samples, the metadata that names them, one
// recording per span, and nothing left behind or replaced when it fails.
#include "link/sigmf_writer.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct TempFolder {
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "vantor-sigmf-XXXXXX").string();
        path = mkdtemp(pattern.data());
    }
    ~TempFolder() { fs::remove_all(path); }
    std::set<std::string> Names() const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(path))
            names.insert(entry.path().filename().string());
        return names;
    }
    std::string Base(const char* name) const { return (path / name).string(); }
    fs::path path;
};

std::string Text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Values at the ends of what the wire carries, and a marker per frame.
SampleBlock Block(int marker) {
    SampleBlock block{};
    for (int i = 0; i < SAMPLES_PER_FRAME; ++i) {
        block.re[i] = (i - 512) / 32768.0;
        block.im[i] = i % 2 ? 131071.0 : -131072.0;
    }
    block.re[0] = marker;
    return block;
}

SigmfSettings Settings() {
    SigmfSettings settings;
    settings.recorder = "vantor test";
    settings.description = "frames";
    return settings;
}

float FloatAt(const std::string& data, std::size_t index) {
    std::uint32_t bits = 0;
    for (int i = 3; i >= 0; --i)
        bits = bits << 8 | static_cast<unsigned char>(data[index * 4 + i]);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

TEST(SigmfWriter, SamplesAreLittleEndianFloatPairsAndTheMetadataDescribesThem) {
    TempFolder folder;
    const std::string base = folder.Base("out");
    std::string error;
    SigmfSettings settings = Settings();
    settings.centreHz = 433.92e6;
    auto writer = CSigmfWriter::Create(base, settings, &error);
    ASSERT_NE(writer, nullptr) << error;
    const SampleBlock a = Block(1);
    const SampleBlock b = Block(2);
    ASSERT_TRUE(writer->Add({&a, 0, "2026-12-15T15:50:00.000000Z", {612, 100, 900}}, &error));
    ASSERT_TRUE(writer->Add({&b, 0, "", {512}}, &error));
    std::vector<std::string> written;
    ASSERT_TRUE(writer->Finish(&written, &error)) << error;
    EXPECT_EQ(written, std::vector<std::string>{base});
    EXPECT_EQ(folder.Names(), (std::set<std::string>{"out.sigmf-data", "out.sigmf-meta"}));

    const std::string data = Text(base + SIGMF_DATA_EXT);
    ASSERT_EQ(data.size(), 2u * SAMPLES_PER_FRAME * 8);
    for (int f = 0; f < 2; ++f) {
        const SampleBlock& block = f == 0 ? a : b;
        for (int i = 0; i < SAMPLES_PER_FRAME; ++i) {
            const std::size_t at = 2 * (static_cast<std::size_t>(f) * SAMPLES_PER_FRAME + i);
            ASSERT_EQ(FloatAt(data, at), block.re[i]) << "frame " << f << " sample " << i;
            ASSERT_EQ(FloatAt(data, at + 1), block.im[i]) << "frame " << f << " sample " << i;
        }
    }

    const auto meta = nlohmann::json::parse(Text(base + SIGMF_META_EXT));
    EXPECT_EQ(meta["global"]["core:datatype"], "cf32_le");
    EXPECT_EQ(meta["global"]["core:version"], SIGMF_VERSION);
    EXPECT_EQ(meta["global"]["core:sample_rate"], 253906.25);
    EXPECT_EQ(meta["global"]["core:recorder"], "vantor test");
    ASSERT_EQ(meta["captures"].size(), 2u);
    EXPECT_EQ(meta["captures"][0]["core:datetime"], "2026-12-15T15:50:00.000000Z");
    EXPECT_FALSE(meta["captures"][1].contains("core:datetime")) << "no time, no key";
    EXPECT_EQ(meta["captures"][1]["core:sample_start"], 1024);
    EXPECT_EQ(meta["captures"][1]["core:frequency"], 433.92e6);
    ASSERT_EQ(meta["annotations"].size(), 4u);
    const auto& peak = meta["annotations"][0];
    const double bin = 253906.25 / 1024;
    EXPECT_EQ(peak["core:sample_start"], 0);
    EXPECT_EQ(peak["core:sample_count"], 1024);
    EXPECT_DOUBLE_EQ(peak["core:freq_lower_edge"].get<double>(), 433.92e6 + 99.5 * bin);
    EXPECT_DOUBLE_EQ(peak["core:freq_upper_edge"].get<double>(), 433.92e6 + 100.5 * bin);
    EXPECT_EQ(peak["core:label"], "peak 0");
    EXPECT_EQ(meta["annotations"][2]["core:label"], "peak 2");
    EXPECT_EQ(meta["annotations"][3]["core:sample_start"], 1024);
}

// One recording has one sample rate: each run of one span is a recording,
// numbered in order; the narrow rate is the span's literal times 1000.
TEST(SigmfWriter, EachRunOfOneSpanIsARecordingOfItsOwn) {
    TempFolder folder;
    const std::string base = folder.Base("mixed");
    std::string error;
    SigmfSettings settings = Settings();
    settings.annotations = false;
    auto writer = CSigmfWriter::Create(base, settings, &error);
    ASSERT_NE(writer, nullptr) << error;
    const SampleBlock block = Block(0);
    for (int narrow : {0, 0, 1, 0})
        ASSERT_TRUE(writer->Add({&block, narrow, "", {600}}, &error));
    std::vector<std::string> written;
    ASSERT_TRUE(writer->Finish(&written, &error)) << error;
    EXPECT_EQ(written, (std::vector<std::string>{base + "-1", base + "-2", base + "-3"}));
    EXPECT_EQ(folder.Names().size(), 6u);
    const struct {
        const char* name;
        std::size_t frames;
        const char* rate;
    } parts[] = {{"-1", 2, "253906.25"}, {"-2", 1, "63476.563"}, {"-3", 1, "253906.25"}};
    for (const auto& part : parts) {
        const std::string meta = Text(base + part.name + SIGMF_META_EXT);
        EXPECT_NE(meta.find(std::string("\"core:sample_rate\": ") + part.rate), std::string::npos)
            << part.name;
        const auto json = nlohmann::json::parse(meta);
        EXPECT_EQ(json["captures"].size(), part.frames) << part.name;
        EXPECT_EQ(json["captures"].back()["core:sample_start"], (part.frames - 1) * 1024);
        EXPECT_TRUE(json["annotations"].empty()) << "annotations were left out";
        EXPECT_EQ(fs::file_size(base + part.name + SIGMF_DATA_EXT), part.frames * 8 * 1024);
    }
}

// The files take the modes of any new file the user makes: 0666 less the
// umask, as captures and pictures do.
TEST(SigmfWriter, FilesTakeTheirModesFromTheUmask) {
    TempFolder folder;
    const mode_t before = umask(022);
    for (const mode_t mask : {mode_t{022}, mode_t{027}, mode_t{077}}) {
        umask(mask);
        const std::string base = folder.Base(("m" + std::to_string(mask)).c_str());
        std::string error;
        auto writer = CSigmfWriter::Create(base, Settings(), &error);
        ASSERT_NE(writer, nullptr) << error;
        const SampleBlock block = Block(0);
        ASSERT_TRUE(writer->Add({&block, 0, "", {600}}, &error));
        std::vector<std::string> written;
        ASSERT_TRUE(writer->Finish(&written, &error)) << error;
        for (const char* ext : {SIGMF_DATA_EXT, SIGMF_META_EXT}) {
            struct stat status {};
            ASSERT_EQ(stat((base + ext).c_str(), &status), 0);
            EXPECT_EQ(status.st_mode & 0777, 0666 & ~mask) << base << ext;
        }
    }
    umask(before);
}

TEST(SigmfWriter, FailuresLeaveNothingBehindAndReplaceNothing) {
    TempFolder folder;
    std::string error;
    const SampleBlock block = Block(0);
    std::vector<std::string> written;

    // A folder that is not there.
    EXPECT_EQ(CSigmfWriter::Create(folder.Base("no/such/out"), Settings(), &error), nullptr);
    EXPECT_NE(error.find("No such file or directory"), std::string::npos) << error;

    // An existing file of either name.
    for (const char* ext : {SIGMF_DATA_EXT, SIGMF_META_EXT}) {
        const std::string base = folder.Base("taken");
        std::ofstream(base + ext) << "mine";
        EXPECT_EQ(CSigmfWriter::Create(base, Settings(), &error), nullptr);
        EXPECT_NE(error.find("exists"), std::string::npos) << error;
        EXPECT_EQ(Text(base + ext), "mine");
        fs::remove(base + ext);
    }
    EXPECT_TRUE(folder.Names().empty());

    // Given up before finishing, or with nothing to write.
    {
        auto writer = CSigmfWriter::Create(folder.Base("dropped"), Settings(), &error);
        ASSERT_TRUE(writer->Add({&block, 0, "", {}}, &error));
        EXPECT_FALSE(folder.Names().empty()) << "written under a temporary name meanwhile";
    }
    EXPECT_TRUE(folder.Names().empty());
    {
        auto writer = CSigmfWriter::Create(folder.Base("empty"), Settings(), &error);
        EXPECT_FALSE(writer->Finish(&written, &error));
    }
    EXPECT_TRUE(folder.Names().empty());

    // A later part's name taken while the capture was read: the parts named
    // before it are taken back, the file in the way stays.
    {
        const std::string base = folder.Base("late");
        auto writer = CSigmfWriter::Create(base, Settings(), &error);
        ASSERT_TRUE(writer->Add({&block, 0, "", {}}, &error));
        ASSERT_TRUE(writer->Add({&block, 1, "", {}}, &error));
        std::ofstream(base + "-2" + SIGMF_META_EXT) << "mine";
        EXPECT_FALSE(writer->Finish(&written, &error));
        EXPECT_NE(error.find("late-2.sigmf-meta exists"), std::string::npos) << error;
    }
    EXPECT_EQ(folder.Names(), std::set<std::string>{"late-2.sigmf-meta"});
}

TEST(SigmfWriter, BaseNameDropsTheFormatsExtensions) {
    const struct {
        const char* out;
        const char* base;
    } cases[] = {
        {"rec", "rec"},
        {"dir/rec.sigmf-meta", "dir/rec"},
        {"rec.sigmf-data", "rec"},
        {"rec.sigmf", "rec"},
        {"rec.cap", "rec.cap"},
        {".sigmf-meta", ".sigmf-meta"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SigmfBase(c.out), c.base) << c.out;
}

} // namespace
