/*
 * Wires an input stream to a buffer that reads the caller's source to its end during construction.
 */
#include "KelSaveBasicIStream.h"

KelSaveBasicIStream<char>::KelSaveBasicIStream(std::istream &source, bool scramble, bool secondFlag)
    : std::istream(nullptr), m_buffer(std::make_unique<KelSaveIStreamBuf>(source, scramble, secondFlag))
{
    rdbuf(m_buffer.get());
    m_open = true;
}

KelSaveBasicIStream<char>::~KelSaveBasicIStream()
{
    rdbuf(nullptr);
}
