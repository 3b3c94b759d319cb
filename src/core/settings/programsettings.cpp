// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/programsettings.h"

#include "settings/inifile.h"

ProgramSettings ProgramSettings::Load(IniFile &ini)
{
    // Read already fills the pairs. LoadColorPairs then reads them again and writes any missing
    // pair to the file, so Load may change the settings file while Read never does.
    ProgramSettings s = Read(ini);
    LoadColorPairs(ini, s.ColorCount, s.ColorPairs);
    return s;
}

ProgramSettings ProgramSettings::Read(const IniFile &ini)
{
    ProgramSettings s;
    s.EnableVfd256 = ini.ReadBool(Keys::kSettingsUpper, Keys::kEnableVfd256, true);
    s.SaveIncludeTtf = ini.ReadBool(Keys::kSettingsUpper, Keys::kSaveIncludeTtf, true);
    s.GraphicEditorCmd = ini.ReadString(Keys::kGraphicEditor, Keys::kCmd, kDefaultGraphicEditor);
    s.FlashSizeData = ini.ReadInteger(Keys::kBinFile, Keys::kFlashSizeData, 0x1D000);
    s.FlashSize = ini.ReadInteger(Keys::kBinFile, Keys::kFlashSize, 0x20000);
    s.ComPort = ini.ReadInteger(Keys::kBinFile, Keys::kComPort, 0);
    s.PortName = ini.ReadString(Keys::kBinFile, Keys::kPortName, QString());
    s.BaudRate = ini.ReadInteger(Keys::kBinFile, Keys::kBaudRate, kDefaultBaudRate);
    s.DateTimeFormat = ini.ReadString(Keys::kSimulation, Keys::kDateTimeFormat, kDefaultDateTimeFormat);
    s.EditLedColorText = ini.ReadString(Keys::kGraphicEditor, Keys::kEditLedColor, kDefaultEditLedColor);
    s.LedColors = EditLedColors::FromText(s.EditLedColorText);
    // ColorCount is read before the pairs because it decides how many "Color<n>" keys are read.
    // Pairs beyond it keep the struct default: off 0x000000, on 0xFFFFFF.
    s.ColorCount = ReadColorCount(ini);
    s.EditColors = ini.ReadBool(Keys::kSimulation, Keys::kEditColors, true);
    for (int i = 1; i <= s.ColorCount; ++i) {
        const QString text = ini.ReadString(Keys::kSimulation, Keys::kColor + QString::number(i), QString());
        // An empty or absent key uses "0000FFFFFFFF", which gives off 0x000000 and on 0xFFFFFF.
        s.ColorPairs[size_t(i - 1)] = SimColorPair::FromText(text.isEmpty() ? kDefaultColorPair : text);
    }
    return s;
}

int ProgramSettings::ReadColorCount(const IniFile &ini)
{
    // A missing or unparsable "COLORS" gives 1. Out-of-range values are clamped: 0 becomes 1 and
    // 99 becomes 50.
    return qBound(1, ini.ReadInteger(Keys::kSimulation, Keys::kColors, 1), kMaxColorPairs);
}

void ProgramSettings::LoadColorPairs(IniFile &ini, int count, std::array<SimColorPair, kMaxColorPairs> &pairs)
{
    count = qBound(1, count, kMaxColorPairs);
    for (int i = 1; i <= count; ++i) {
        const QString key = Keys::kColor + QString::number(i);
        QString text = ini.ReadString(Keys::kSimulation, key, QString());
        if (text.isEmpty()) {
            text = kDefaultColorPair;
            // The default pair is used below even when this write fails.
            ini.WriteString(Keys::kSimulation, key, text);
        }
        pairs[size_t(i - 1)] = SimColorPair::FromText(text);
    }
}
