/*
 * Keeps a settings file in memory as a list of its lines and scans that list anew for each lookup.
 * The constructor loads the lines, reads and writes work on them, and no change reaches the disk
 * before updateFile() is called. Comments and blank lines stay in the list as plain lines, so a
 * write to some key carries them along.
 */
#include "inifile.h"

#include <QFile>
#include <QFileInfo>
#include <QDir>
#include <QSaveFile>
#include <stdexcept>

namespace {
QString sectionName(const QString &line)
{
    const QString t = line.trimmed();
    if (t.startsWith('[')) {
        const int end = t.indexOf(']');
        if (end > 0)
            return t.mid(1, end - 1).trimmed();
    }
    return QString();
}

bool isSectionLine(const QString &line)
{
    const QString t = line.trimmed();
    return t.startsWith('[') && t.indexOf(']') > 0;
}

QString keyOf(const QString &line)
{
    // The first '=' ends the key: "path=a=b" has the key "path", and readString() gives "a=b".
    const int eq = line.indexOf('=');
    if (eq < 0)
        return QString();
    return line.left(eq).trimmed();
}
} // namespace

TIniFile::TIniFile(const QString &fileName) : m_fileName(fileName)
{
    QFile f(fileName);
    if (f.open(QIODevice::ReadOnly)) {
        QString text = QString::fromUtf8(f.readAll());
        if (text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
        text.replace("\r\n", "\n");
        m_lines = text.split('\n');
        // A final line break leaves an empty piece: "a=1\n" splits into "a=1" and "". It is
        // dropped because updateFile() ends the last line itself.
        if (!m_lines.isEmpty() && m_lines.last().isEmpty())
            m_lines.removeLast();
    }
}

// The first section of the name wins; keys under a later section of the same name are not found.
int TIniFile::findSection(const QString &section) const
{
    for (int i = 0; i < m_lines.size(); ++i)
        if (isSectionLine(m_lines[i]) && sectionName(m_lines[i]).compare(section, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int TIniFile::findKey(int sectionLine, const QString &key) const
{
    for (int i = sectionLine + 1; i < m_lines.size() && !isSectionLine(m_lines[i]); ++i) {
        const QString t = m_lines[i].trimmed();
        if (t.startsWith(';'))
            continue;
        // keyOf() gives an empty text for a line without '=', which would match an empty key; the
        // second test rules that out.
        if (keyOf(m_lines[i]).compare(key, Qt::CaseInsensitive) == 0 && m_lines[i].contains('='))
            return i;
    }
    return -1;
}

bool TIniFile::valueExists(const QString &section, const QString &key) const
{
    const int s = findSection(section);
    return s >= 0 && findKey(s, key) >= 0;
}

QString TIniFile::readString(const QString &section, const QString &key, const QString &def) const
{
    const int s = findSection(section);
    if (s < 0)
        return def;
    const int k = findKey(s, key);
    if (k < 0)
        return def;
    const QString &line = m_lines[k];
    QString v = line.mid(line.indexOf('=') + 1).trimmed();
    // The size test leaves a value that is a single quote character as it is, since that character
    // is both its start and its end.
    if (v.size() >= 2 && ((v.startsWith('"') && v.endsWith('"')) || (v.startsWith('\'') && v.endsWith('\''))))
        v = v.mid(1, v.size() - 2);
    return v;
}

void TIniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    const QString entry = key + "=" + value;
    int s = findSection(section);
    if (s >= 0) {
        const int k = findKey(s, key);
        if (k >= 0) {
            // a line that stays as it stands leaves the file as it is
            QString line = keyOf(m_lines[k]) + "=" + value;
            if (line != m_lines[k]) {
                m_lines[k] = std::move(line);
                m_dirty = true;
            }
            return;
        }
    }
    m_dirty = true;
    if (s < 0) {
        if (!m_lines.isEmpty() && !m_lines.last().trimmed().isEmpty())
            m_lines << QString();
        m_lines << "[" + section + "]" << entry;
        return;
    }
    // New key: after the last non-blank line of the section.
    int last = s;
    for (int i = s + 1; i < m_lines.size() && !isSectionLine(m_lines[i]); ++i)
        if (!m_lines[i].trimmed().isEmpty())
            last = i;
    m_lines.insert(last + 1, entry);
}

void TIniFile::updateFile()
{
    // A file that does not exist is created even when nothing was changed.
    if (!m_dirty && QFileInfo::exists(m_fileName))
        return;
    QDir().mkpath(QFileInfo(m_fileName).absolutePath());
    QSaveFile f(m_fileName);
    if (!f.open(QIODevice::WriteOnly))
        throw std::runtime_error(QStringLiteral("Cannot write the settings file %1: %2")
                                     .arg(m_fileName, f.errorString()).toStdString());
    QString text = m_lines.join("\r\n");
    if (!m_lines.isEmpty())
        text += "\r\n";
    f.write(text.toUtf8());
    // QSaveFile replaces the real file only here, and commit() also fails when the write before it
    // did. m_dirty is reset only after success, so a later call tries again.
    if (!f.commit())
        throw std::runtime_error(QStringLiteral("Cannot write the settings file %1: %2")
                                     .arg(m_fileName, f.errorString()).toStdString());
    m_dirty = false;
}
