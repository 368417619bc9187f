/*
 * Lays out the settings save as three sections, adding values in the order the reader's checksums
 * count them.
 */
#include "tools/writers/SettingsFileWriter.h"

SaveGameWriter MakeSettingsFile(const SettingsFileValues& values) {
    SaveGameWriter writer;
    writer.BeginSection("Volumes").Float(values.music).Float(values.sfx).EndSection();
    writer.BeginSection("Game").Bool(values.firstMessage ? 1 : 0).Bool(values.altRiding ? 1 : 0).EndSection();
    writer.BeginSection("Graphics").Int(values.width).Int(values.height).Int(values.quality).EndSection();
    return writer;
}
