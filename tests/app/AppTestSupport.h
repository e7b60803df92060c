// Fixtures of the GUI tests: small project files written with the project
// writer, and a main window shown on the offscreen platform with a scripted
// prompter, driven through its actions and keys.
#pragma once

#include "TMainform.h"
#include "TScriptedPrompter.h"

#include <QAction>
#include <QSettings>
#include <QTemporaryDir>
#include <QVariant>
#include <gtest/gtest.h>
#include <memory>
#include <utility>
#include <vector>

class QTreeView;

struct TTestString
{
    const char *Group = "Group";
    const char *OValue = "";
    const char *TValue = nullptr; // nullptr: the native text
    quint32 OwnerCRC = 0;
    bool Translated = false;
    quint8 Flags = 0;
    const char *Comment = "";
};

// Value hashes are StringHash64 of the native text, as the program makes them.
void WriteProject(const QString &Path, const std::vector<TTestString> &Strings);
// Groups "Group 1", "Group 2", ... holding Sizes strings each, all texts
// distinct and starting with Prefix.
void WriteProjectOfSizes(const QString &Path, std::initializer_list<int> Sizes, const char *Prefix = "Text");
// Three strings; the first record reads, the second has the value hash
// "12x4", which is no number.
void WriteDamagedProject(const QString &Path);
// Where the program keeps its preferences.
QSettings StoredSettings();
void StoreSettings(std::initializer_list<std::pair<const char *, QVariant>> Values);
// Removes every stored setting, so each test starts as on a first run.
void ClearSettings();

// While alive, no file of this process grows past Bytes and a write past it
// fails with EFBIG, as on a full disk.
class TFileSizeLimit
{
public:
    explicit TFileSizeLimit(qint64 Bytes);
    ~TFileSizeLimit();
    TFileSizeLimit(const TFileSizeLimit &) = delete;
    TFileSizeLimit &operator=(const TFileSizeLimit &) = delete;

private:
    quint64 FOldLimit = 0;
    void (*FOldHandler)(int) = nullptr;
};

class TMainformTest : public ::testing::Test
{
protected:
    void SetUp() override;
    // A window that starts with the given stored preferences and no others.
    void RecreateForm(std::initializer_list<std::pair<const char *, QVariant>> Settings = {});

    QString TempPath(const QString &Name) const { return Dir.filePath(Name); }
    QAction *Action(const char *Name) const;
    // Fails the test unless the action is enabled, as a click could not reach it.
    void Trigger(const char *Name);
    void ClickToolButton(const char *Name);
    void PressKey(Qt::Key Key, Qt::KeyboardModifiers Modifiers = Qt::ControlModifier);
    // Focuses Target and presses Key there.
    void PressKey(QWidget *Target, Qt::Key Key, Qt::KeyboardModifiers Modifiers = Qt::ControlModifier);
    void OpenProject(const QString &Path);
    // What a change command does: edit a record, then SetModified(true).
    void MakeModified(const QString &NewTranslation = QStringLiteral("changed"));
    QString StatusText(int Panel) const;
    // The project of Path is shown, in the given modified state, and no wait
    // cursor is left behind.
    void ExpectShowing(const QString &Path, bool Modified);
    // The last question was the program's error box, with details, asked
    // without the wait cursor.
    void ExpectOneErrorBox();
    QTreeView *Tree() const;
    template <typename T> T *Child(const char *Name) const
    {
        T *Found = Form->findChild<T *>(QLatin1String(Name));
        EXPECT_NE(Found, nullptr) << Name;
        return Found;
    }

    QTemporaryDir Dir;
    TScriptedPrompter Prompter;
    std::unique_ptr<TMainform> Form;
};
