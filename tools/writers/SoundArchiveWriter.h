#pragma once
// Writer of sound archives (the format is described in Console/SND.h): wave
// sounds grouped into the data windows of their groups, streams stored in the
// archive or as external files beside it, filler bytes for every sound's data
// (nothing is heard). Also the malformed variants the readers' bad-input tests
// need, and the description text the build-time writer reads:
//
//     # comment
//     sound <label> wave|stream once|loop <length ms> <bytes per second> [external file]
//     group <label> <member label>...
//
// A group line may repeat to add members; members are sounds declared above.
// An external file is named relative to the archive's folder.

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "Console/ByteOrder.h"

class SoundArchiveWriter {
public:
    static constexpr uint32_t NONE = 0xFFFFFFFF;
    static constexpr uint32_t HEADER_SIZE = 64;
    static constexpr uint32_t SOUND_RECORD_SIZE = 32;
    static constexpr uint32_t GROUP_RECORD_SIZE = 20;
    // Four streams at once, each reading at most 4 KB at a time.
    static constexpr uint32_t DEFAULT_STREAM_BUFFER_SIZE = 4 * 4096;

    enum Kind : uint8_t {
        KIND_WAVE = 0,
        KIND_STREAM = 1,
    };

    // The malformed archives of the bad-input tests, each a valid archive with
    // one fault; they need at least one sound, one group and one member.
    enum Fault {
        FAULT_TRUNCATED_HEADER,    // cut to 40 bytes
        FAULT_BAD_MAGIC,
        FAULT_BLOCK_PAST_END,      // the data block ends past the file
        FAULT_LABEL_INDEX,         // sound 0 names a label past the count
        FAULT_UNTERMINATED_LABEL,  // the last label runs to the block's end
        FAULT_GROUP_WINDOW,        // group 0's window passes the data block
        FAULT_MEMBER_INDEX,        // member 0 names a sound past the count
        FAULT_COUNT_TOO_LARGE,     // a sound count the info block cannot hold
    };

    struct Sound {
        std::string label;
        Kind kind;
        bool loop;
        uint32_t lengthMs;
        uint32_t bytesPerSecond;
        std::string externalFile;  // empty: stored in the archive
    };

    struct Group {
        std::string label;
        std::vector<std::string> members;
    };

    // Where the blocks and records of a written archive lie, from the file's start.
    struct Layout {
        uint32_t infoOffset = 0;
        uint32_t infoSize = 0;
        uint32_t labelOffset = 0;
        uint32_t labelSize = 0;
        uint32_t labelCount = 0;
        uint32_t dataOffset = 0;
        uint32_t dataSize = 0;
        uint32_t soundCount = 0;
        uint32_t groupCount = 0;
        uint32_t fileSize = 0;
        std::vector<uint32_t> soundDataOffsets;  // from the data block's start (external: in its file)
        std::vector<uint32_t> groupWindowOffsets;
        std::vector<uint32_t> groupWindowSizes;

        uint32_t SoundRecord(uint32_t index) const { return infoOffset + 16 + index * SOUND_RECORD_SIZE; }
        uint32_t GroupRecord(uint32_t index) const {
            return infoOffset + 16 + soundCount * SOUND_RECORD_SIZE + index * GROUP_RECORD_SIZE;
        }
        uint32_t Member(uint32_t index) const {
            return infoOffset + 16 + soundCount * SOUND_RECORD_SIZE + groupCount * GROUP_RECORD_SIZE + index * 4;
        }
    };

    // Bytes of a sound's data: its length at its byte rate.
    static uint32_t DataSize(uint32_t lengthMs, uint32_t bytesPerSecond) {
        return static_cast<uint32_t>(static_cast<uint64_t>(lengthMs) * bytesPerSecond / 1000);
    }

    // The filler of sound `index`'s data, byte `i`: a pattern readers can check.
    static uint8_t FillerByte(uint32_t index, uint32_t i) { return static_cast<uint8_t>((i * 7u + index * 31u + 1u) & 0xFF); }

    SoundArchiveWriter& AddWave(const std::string& label, uint32_t lengthMs, bool loop = false,
                                uint32_t bytesPerSecond = 8000) {
        sounds.push_back({label, KIND_WAVE, loop, lengthMs, bytesPerSecond, ""});
        return *this;
    }

    SoundArchiveWriter& AddStream(const std::string& label, uint32_t lengthMs, bool loop, uint32_t bytesPerSecond,
                                  const std::string& externalFile = "") {
        sounds.push_back({label, KIND_STREAM, loop, lengthMs, bytesPerSecond, externalFile});
        return *this;
    }

    // Adds the members to the group of that label, making it when new.
    SoundArchiveWriter& AddGroup(const std::string& label, const std::vector<std::string>& members) {
        for (Group& group : groups) {
            if (group.label == label) {
                group.members.insert(group.members.end(), members.begin(), members.end());
                return *this;
            }
        }
        groups.push_back({label, members});
        return *this;
    }

    SoundArchiveWriter& SetStreamBufferSize(uint32_t bytes) {
        streamBufferSize = bytes;
        return *this;
    }

    const std::vector<Sound>& Sounds() const { return sounds; }
    const std::vector<Group>& Groups() const { return groups; }

    // Empty when every group member is a sound and every label is unique.
    std::string Validate() const {
        for (size_t i = 0; i < sounds.size(); ++i) {
            if (SoundIndex(sounds[i].label) != i) {
                return "sound \"" + sounds[i].label + "\" is declared twice";
            }
            if (sounds[i].kind == KIND_WAVE && !sounds[i].externalFile.empty()) {
                return "wave \"" + sounds[i].label + "\" cannot lie in an external file";
            }
        }
        for (const Group& group : groups) {
            for (const std::string& member : group.members) {
                if (SoundIndex(member) == NONE) {
                    return "group \"" + group.label + "\" names the unknown sound \"" + member + "\"";
                }
            }
        }
        return "";
    }

    // The archive; call Validate first (members that name no sound are left out).
    std::vector<uint8_t> Write(Layout* layoutOut = nullptr) const {
        Layout layout;
        layout.soundCount = static_cast<uint32_t>(sounds.size());
        layout.groupCount = static_cast<uint32_t>(groups.size());

        // Labels: sounds, groups, external files.
        std::vector<std::string> labels;
        for (const Sound& sound : sounds) {
            labels.push_back(sound.label);
        }
        for (const Group& group : groups) {
            labels.push_back(group.label);
        }
        std::vector<uint32_t> externalLabel(sounds.size(), NONE);
        for (size_t i = 0; i < sounds.size(); ++i) {
            if (!sounds[i].externalFile.empty()) {
                externalLabel[i] = static_cast<uint32_t>(labels.size());
                labels.push_back(sounds[i].externalFile);
            }
        }

        // Data: each group's waves in its window, then the other waves, then
        // the streams stored inside; every piece at a multiple of 32.
        std::vector<uint8_t> data;
        std::vector<bool> placed(sounds.size(), false);
        layout.soundDataOffsets.assign(sounds.size(), 0);
        auto place = [&](uint32_t index) {
            PadTo32(data);
            layout.soundDataOffsets[index] = static_cast<uint32_t>(data.size());
            const uint32_t bytes = DataSize(sounds[index].lengthMs, sounds[index].bytesPerSecond);
            for (uint32_t i = 0; i < bytes; ++i) {
                data.push_back(FillerByte(index, i));
            }
            placed[index] = true;
        };
        std::vector<uint32_t> memberList;
        std::vector<uint32_t> firstMember;
        for (const Group& group : groups) {
            PadTo32(data);
            const uint32_t start = static_cast<uint32_t>(data.size());
            firstMember.push_back(static_cast<uint32_t>(memberList.size()));
            for (const std::string& member : group.members) {
                const uint32_t index = SoundIndex(member);
                if (index == NONE) {
                    continue;
                }
                memberList.push_back(index);
                if (sounds[index].kind == KIND_WAVE && !placed[index]) {
                    place(index);
                }
            }
            layout.groupWindowOffsets.push_back(start);
            layout.groupWindowSizes.push_back(static_cast<uint32_t>(data.size()) - start);
        }
        for (uint32_t i = 0; i < sounds.size(); ++i) {
            if (!placed[i] && sounds[i].externalFile.empty()) {
                place(i);
            }
        }

        // Info block.
        std::vector<uint8_t> info(16);
        StoreBE32(&info[0], layout.soundCount);
        StoreBE32(&info[4], layout.groupCount);
        StoreBE32(&info[8], static_cast<uint32_t>(memberList.size()));
        StoreBE32(&info[12], streamBufferSize);
        for (uint32_t i = 0; i < sounds.size(); ++i) {
            const Sound& sound = sounds[i];
            uint8_t record[SOUND_RECORD_SIZE] = {};
            StoreBE32(record, i);
            record[4] = sound.kind;
            record[5] = sound.loop ? 1 : 0;
            StoreBE32(record + 8, sound.lengthMs);
            StoreBE32(record + 12, sound.externalFile.empty() ? layout.soundDataOffsets[i] : 0);
            StoreBE32(record + 16, DataSize(sound.lengthMs, sound.bytesPerSecond));
            StoreBE32(record + 20, externalLabel[i]);
            StoreBE32(record + 24, sound.bytesPerSecond);
            info.insert(info.end(), record, record + SOUND_RECORD_SIZE);
        }
        for (uint32_t i = 0; i < groups.size(); ++i) {
            uint8_t record[GROUP_RECORD_SIZE] = {};
            StoreBE32(record, layout.soundCount + i);
            StoreBE32(record + 4, layout.groupWindowOffsets[i]);
            StoreBE32(record + 8, layout.groupWindowSizes[i]);
            StoreBE32(record + 12, firstMember[i]);
            const uint32_t end = i + 1 < groups.size() ? firstMember[i + 1] : static_cast<uint32_t>(memberList.size());
            StoreBE32(record + 16, end - firstMember[i]);
            info.insert(info.end(), record, record + GROUP_RECORD_SIZE);
        }
        for (uint32_t member : memberList) {
            uint8_t field[4];
            StoreBE32(field, member);
            info.insert(info.end(), field, field + 4);
        }
        PadTo32(info);

        // Label block.
        std::vector<uint8_t> labelBlock(4 + 4 * labels.size());
        StoreBE32(&labelBlock[0], static_cast<uint32_t>(labels.size()));
        for (size_t i = 0; i < labels.size(); ++i) {
            StoreBE32(&labelBlock[4 + 4 * i], static_cast<uint32_t>(labelBlock.size()));
            labelBlock.insert(labelBlock.end(), labels[i].begin(), labels[i].end());
            labelBlock.push_back(0);
        }
        PadTo32(labelBlock);

        layout.infoOffset = HEADER_SIZE;
        layout.infoSize = static_cast<uint32_t>(info.size());
        layout.labelOffset = layout.infoOffset + layout.infoSize;
        layout.labelSize = static_cast<uint32_t>(labelBlock.size());
        layout.labelCount = static_cast<uint32_t>(labels.size());
        layout.dataOffset = layout.labelOffset + layout.labelSize;
        layout.dataSize = static_cast<uint32_t>(data.size());
        layout.fileSize = layout.dataOffset + layout.dataSize;

        std::vector<uint8_t> file(layout.fileSize, 0);
        file[0] = 'Z';
        file[1] = 'S';
        file[2] = 'A';
        file[3] = 'R';
        StoreBE16(&file[4], 1);
        StoreBE16(&file[6], HEADER_SIZE);
        StoreBE32(&file[8], layout.fileSize);
        StoreBE32(&file[12], layout.infoOffset);
        StoreBE32(&file[16], layout.infoSize);
        StoreBE32(&file[20], layout.labelOffset);
        StoreBE32(&file[24], layout.labelSize);
        StoreBE32(&file[28], layout.dataOffset);
        StoreBE32(&file[32], layout.dataSize);
        std::copy(info.begin(), info.end(), file.begin() + layout.infoOffset);
        std::copy(labelBlock.begin(), labelBlock.end(), file.begin() + layout.labelOffset);
        std::copy(data.begin(), data.end(), file.begin() + layout.dataOffset);
        if (layoutOut) {
            *layoutOut = layout;
        }
        return file;
    }

    // A valid archive with one fault.
    std::vector<uint8_t> WriteWithFault(Fault fault) const {
        Layout layout;
        std::vector<uint8_t> file = Write(&layout);
        switch (fault) {
            case FAULT_TRUNCATED_HEADER: file.resize(40); break;
            case FAULT_BAD_MAGIC: file[0] = 'X'; break;
            case FAULT_BLOCK_PAST_END: StoreBE32(&file[32], layout.dataSize + 64); break;
            case FAULT_LABEL_INDEX: StoreBE32(&file[layout.SoundRecord(0)], layout.labelCount); break;
            case FAULT_UNTERMINATED_LABEL: {
                const uint32_t last = LoadBE32(&file[layout.labelOffset + 4 + 4 * (layout.labelCount - 1)]);
                for (uint32_t i = last; i < layout.labelSize; ++i) {
                    file[layout.labelOffset + i] = 'A';
                }
                break;
            }
            case FAULT_GROUP_WINDOW:
                StoreBE32(&file[layout.GroupRecord(0) + 8], layout.dataSize - layout.groupWindowOffsets[0] + 32);
                break;
            case FAULT_MEMBER_INDEX: StoreBE32(&file[layout.Member(0)], layout.soundCount); break;
            case FAULT_COUNT_TOO_LARGE: StoreBE32(&file[layout.infoOffset], 0x10000000u); break;
        }
        return file;
    }

    // The external stream files: name (relative to the archive's folder) and bytes.
    std::vector<std::pair<std::string, std::vector<uint8_t>>> ExternalFiles() const {
        std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
        for (uint32_t index = 0; index < sounds.size(); ++index) {
            const Sound& sound = sounds[index];
            if (sound.externalFile.empty()) {
                continue;
            }
            std::vector<uint8_t> bytes(DataSize(sound.lengthMs, sound.bytesPerSecond));
            for (uint32_t i = 0; i < bytes.size(); ++i) {
                bytes[i] = FillerByte(index, i);
            }
            files.emplace_back(sound.externalFile, std::move(bytes));
        }
        return files;
    }

    // Reads a description text into the writer. False with the line's fault.
    static bool Parse(const std::string& text, SoundArchiveWriter& writer, std::string& error) {
        std::istringstream lines(text);
        std::string line;
        int number = 0;
        while (std::getline(lines, line)) {
            ++number;
            std::istringstream words(line);
            std::string keyword;
            if (!(words >> keyword) || keyword[0] == '#') {
                continue;
            }
            std::string label;
            if (!(words >> label)) {
                error = "line " + std::to_string(number) + ": a label is missing";
                return false;
            }
            if (keyword == "sound") {
                std::string kind;
                std::string loop;
                long long length = -1;
                long long rate = -1;
                std::string external;
                words >> kind >> loop >> length >> rate;
                if ((kind != "wave" && kind != "stream") || (loop != "once" && loop != "loop") || length < 0 ||
                    length > 0xFFFFFFFFLL || rate < 0 || rate > 0xFFFFFFFFLL) {
                    error = "line " + std::to_string(number) +
                            ": expected sound <label> wave|stream once|loop <length ms> <bytes per second> [file]";
                    return false;
                }
                words >> external;
                if (kind == "wave") {
                    writer.AddWave(label, static_cast<uint32_t>(length), loop == "loop", static_cast<uint32_t>(rate));
                    writer.sounds.back().externalFile = external;
                } else {
                    writer.AddStream(label, static_cast<uint32_t>(length), loop == "loop",
                                     static_cast<uint32_t>(rate), external);
                }
            } else if (keyword == "group") {
                std::vector<std::string> members;
                std::string member;
                while (words >> member) {
                    members.push_back(member);
                }
                writer.AddGroup(label, members);
            } else {
                error = "line " + std::to_string(number) + ": unknown keyword \"" + keyword + "\"";
                return false;
            }
        }
        error = writer.Validate();
        return error.empty();
    }

private:
    static void PadTo32(std::vector<uint8_t>& bytes) { bytes.resize((bytes.size() + 31) & ~static_cast<size_t>(31)); }

    uint32_t SoundIndex(const std::string& label) const {
        for (uint32_t i = 0; i < sounds.size(); ++i) {
            if (sounds[i].label == label) {
                return i;
            }
        }
        return NONE;
    }

    std::vector<Sound> sounds;
    std::vector<Group> groups;
    uint32_t streamBufferSize = DEFAULT_STREAM_BUFFER_SIZE;
};
