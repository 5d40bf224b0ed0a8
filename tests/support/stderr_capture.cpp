/*
 * Swaps file descriptor 2 for a temporary file and keeps a duplicate of the old one; finish
 * restores it and reads the file, sofar reads it during the capture, and warnings picks out the
 * program's warning lines.
 */
#include "support/stderr_capture.h"

#include <QByteArray>

#include <unistd.h>

namespace korivanta {

StderrCapture::StderrCapture()
{
    // Flushing first sends any text already buffered to the real stderr, not into the capture.
    std::fflush(stderr);
    m_sink = std::tmpfile();
    m_saved = ::dup(STDERR_FILENO);
    if (!m_sink || m_saved < 0 || ::dup2(fileno(m_sink), STDERR_FILENO) < 0)
        qFatal("cannot redirect stderr");
}

StderrCapture::~StderrCapture()
{
    if (m_saved >= 0)
        finish();
}

QString StderrCapture::finish()
{
    std::fflush(stderr);
    ::dup2(m_saved, STDERR_FILENO);
    ::close(m_saved);
    // -1 marks the capture finished, so the destructor does not restore stderr again.
    m_saved = -1;

    QByteArray text;
    std::rewind(m_sink);
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, m_sink)) > 0)
        text.append(buffer, qsizetype(n));
    std::fclose(m_sink);
    m_sink = nullptr;
    return QString::fromUtf8(text);
}

QString StderrCapture::sofar() const
{
    std::fflush(stderr);
    QByteArray text;
    char buffer[4096];
    off_t at = 0;
    ssize_t n;
    // pread reads at its own offset and leaves the file position alone, so later writes keep
    // appending after the text already read.
    while ((n = ::pread(fileno(m_sink), buffer, sizeof buffer, at)) > 0) {
        text.append(buffer, qsizetype(n));
        at += n;
    }
    return QString::fromUtf8(text);
}

QStringList StderrCapture::warnings(const QString &text)
{
    QStringList found;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        if (line.startsWith(QStringLiteral("korivanta: aviso: ")))
            found.append(line);
    }
    return found;
}

} // namespace korivanta
