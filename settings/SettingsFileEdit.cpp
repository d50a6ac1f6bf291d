/*
 * Reads the settings file once into memory, edits that text and writes it back whole. The encoding
 * detected at load converts sections, keys and values between ANSI and the file's own form, and
 * encodes the text again on saving. Edits stay in memory until Commit.
 */
#include "settings/SettingsFileEdit.h"

#include "base/AnsiText.h"
#include "settings/SettingsPath.h"
#include "settings/WholeFile.h"

#include <windows.h>

SettingsWriteError::SettingsWriteError(const std::wstring& path, unsigned long error)
    : std::runtime_error("Unable to write to " + base::NarrowAnsi(path) + ", error " + std::to_string(error)),
      path_(path), error_(error)
{
}

SettingsFileEdit::SettingsFileEdit(const std::string& FileName) : path_(SettingsFilePath(FileName))
{
    WholeFile file;
    const unsigned long error = ReadWholeFile(path_, file);
    // The members keep their defaults here: empty text, ANSI encoding, no attributes, not
    // read-only. Commit then builds the file from the edits alone.
    if (error == ERROR_FILE_NOT_FOUND)
        return; // the first save makes it
    if (error != ERROR_SUCCESS)
        throw SettingsWriteError(path_, error);
    attributes_ = file.attributes;
    readOnly_ = (file.attributes & FILE_ATTRIBUTE_READONLY) != 0;
    encoding_ = DetectIniEncoding(file.bytes);
    text_ = IniText(DecodeIni(file.bytes, encoding_));
}

std::vector<std::string> SettingsFileEdit::Keys(const std::string& Section) const
{
    // Runs on the text in memory, so edits not yet committed count.
    std::vector<std::string> keys = text_.Keys(AnsiToIni(Section, encoding_));
    for (std::string& key : keys)
        key = IniToAnsi(key, encoding_);
    return keys;
}

void SettingsFileEdit::Set(const std::string& Section, const std::string& Key, const std::string& Value)
{
    text_.Set(AnsiToIni(Section, encoding_), AnsiToIni(Key, encoding_), AnsiToIni(Value, encoding_));
}

void SettingsFileEdit::Remove(const std::string& Section, const std::string& Key)
{
    text_.Remove(AnsiToIni(Section, encoding_), AnsiToIni(Key, encoding_));
}

void SettingsFileEdit::Commit()
{
    // The system's own replace call refuses a read-only file too.
    if (readOnly_)
        throw SettingsWriteError(path_, ERROR_ACCESS_DENIED);
    // The attributes are those seen at load; ReplaceWholeFile masks them to the set it keeps.
    const unsigned long error = ReplaceWholeFile(path_, EncodeIni(text_.Text(), encoding_), attributes_);
    if (error != ERROR_SUCCESS)
        throw SettingsWriteError(path_, error);
}
