/*
 * Opens the file, hands it to a buffer that loads and checks it, and then reads from memory alone.
 */
#include "KelSaveBasicIFStream.h"

KelSaveBasicIFStream<char>::KelSaveBasicIFStream(const std::string &fileName, std::ios::openmode mode,
                                                 bool scramble, bool secondFlag)
    : std::istream(nullptr), m_file(fileName, mode | std::ios::in | std::ios::binary),
      m_buffer(std::make_unique<KelSaveIStreamBuf>(m_file, scramble, secondFlag))
{
    rdbuf(m_buffer.get());
    m_open = true;
}

KelSaveBasicIFStream<char>::~KelSaveBasicIFStream()
{
    close();
    rdbuf(nullptr);
}

void KelSaveBasicIFStream<char>::close()
{
    // Closing a closed file would set failbit, so a second call returns early.
    if (!m_file.is_open())
        return;
    m_file.close();
    if (m_file.fail())
        setstate(std::ios::failbit);
}
