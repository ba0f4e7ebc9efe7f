// Profile (.ini) file with the semantics of the Windows profile routines.
#pragma once
#include <QString>
#include <QStringList>

// Sections and keys are compared without regard to case; a write updates a key
// where it stands and leaves every other line of the file untouched; a read strips
// surrounding blanks and one pair of surrounding quotes. The file is UTF-8.
class TIniFile {
public:
    explicit TIniFile(const QString &fileName);

    QString fileName() const { return m_fileName; }
    QString readString(const QString &section, const QString &key, const QString &def) const;
    bool valueExists(const QString &section, const QString &key) const;
    void writeString(const QString &section, const QString &key, const QString &value);
    // Writes the changed text back to disk (a file whose lines all stay as they stand is
    // not written again); throws std::runtime_error when it cannot.
    void updateFile();

private:
    int findSection(const QString &section) const;
    int findKey(int sectionLine, const QString &key) const;

    QString m_fileName;
    QStringList m_lines;
    bool m_dirty = false;
};
