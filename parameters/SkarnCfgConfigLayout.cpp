#include "SkarnCfgConfigLayout.h"

#include "KelAsciiTable.h"

#include <bit>

SkarnCfgConfigLayout::EX_NoConfigLayoutCreated::EX_NoConfigLayoutCreated()
    : EX_Base("SkarnCfgConfigLayout::EX_NoConfigLayoutCreated")
{
    stream() << "Object of the class SkarnCfgConfigLayout cannot be created.";
}

SkarnCfgConfigLayout::EX_NoConfigLayoutCreated::EX_NoConfigLayoutCreated(const std::string &cause)
    : EX_NoConfigLayoutCreated()
{
    m_cause = cause;
}

SkarnCfgConfigLayout::EX_InvalidSkarnCfgFile::EX_InvalidSkarnCfgFile()
    : EX_Base("SkarnCfgConfigLayout::EX_InvalidSkarnCfgFile")
{
    stream() << "Configuration-file is not valid.";
}

SkarnCfgConfigLayout::EX_InvalidSkarnCfgFile::EX_InvalidSkarnCfgFile(const std::string &detail)
    : EX_InvalidSkarnCfgFile()
{
    stream() << " " << detail;
}

SkarnCfgConfigLayout::SkarnCfgConfigLayout() = default;

SkarnCfgConfigLayout::SkarnCfgConfigLayout(SkarnCfgConfigLayout &&other) noexcept
    : KelBase(other), m_fileName(std::move(other.m_fileName)), m_parameters(std::move(other.m_parameters)),
      m_idCounter(other.m_idCounter), m_topLevelNames(std::move(other.m_topLevelNames))
{
    other.m_parameters.clear();
    other.m_topLevelNames.clear();
    other.markIndexStale();
}

SkarnCfgConfigLayout::~SkarnCfgConfigLayout() = default;

void SkarnCfgConfigLayout::clear()
{
    m_parameters.clear();
    m_topLevelNames.clear();
    markIndexStale();
}

bool SkarnCfgConfigLayout::addParameter(std::unique_ptr<Parameter> parameter)
{
    if (!parameter)
        return true;
    const bool known = m_topLevelNames.count(parameter->GetName()) != 0;
    if (known && !parameter->IsArrayElement())
        return false;
    if (!known)
        m_topLevelNames.insert(parameter->GetName());
    m_parameters.push_back(std::move(parameter));
    markIndexStale();
    return true;
}

void SkarnCfgConfigLayout::markIndexStale()
{
    std::lock_guard<std::mutex> guard(m_indexMutex);
    m_indexStale = true;
}

SkarnCfgConfigLayout::Parameter *SkarnCfgConfigLayout::findParameter(const std::string &key) const
{
    const std::string wanted = upperCaseCopy(key);
    std::lock_guard<std::mutex> guard(m_indexMutex);
    if (m_indexStale || m_indexGeneration != Parameter::structureGeneration())
        rebuildIndex();
    const auto found = m_index.find(wanted);
    return found == m_index.end() ? nullptr : found->second;
}

void SkarnCfgConfigLayout::rebuildIndex() const
{
    m_indexGeneration = Parameter::structureGeneration();
    m_index.clear();
    indexList(m_parameters, std::string(), m_index);
    m_indexStale = false;
}

// A walk of the tree takes, per level, the first parameter whose component
// matches and only descends into that one; the index keeps exactly those
// parameters, so it answers as the walk would.
void SkarnCfgConfigLayout::indexList(const ParameterList &list, const std::string &prefix,
                                     std::unordered_map<std::string, Parameter *> &index)
{
    std::unordered_set<std::string> seen;
    for (const auto &parameter : list) {
        std::string component = parameter->GetName();
        if (parameter->IsArrayElement())
            component += "#" + std::to_string(parameter->GetIndex());
        // A key component never holds a ".", so such a name is unreachable.
        if (component.find('.') != std::string::npos || !seen.insert(component).second)
            continue;
        std::string key = prefix + component;
        index.emplace(key, parameter.get());
        if (!parameter->GetSubParameters().empty())
            indexList(parameter->GetSubParameters(), key + ".", index);
    }
}

std::string SkarnCfgConfigLayout::getParameterPath(const Parameter *parameter)
{
    std::string path;
    for (const Parameter *p = parameter; p != nullptr; p = p->GetParent())
        path = path.empty() ? p->GetName() : p->GetName() + "." + path;
    return path;
}

std::string SkarnCfgConfigLayout::getParameterKey(const Parameter *parameter)
{
    std::string key;
    for (const Parameter *p = parameter; p != nullptr; p = p->GetParent()) {
        std::string component = p->GetName();
        if (p->GetParent() == nullptr && p->IsArrayElement())
            component += "#" + std::to_string(p->GetIndex());
        key = key.empty() ? component : component + "." + key;
    }
    return key;
}

bool SkarnCfgConfigLayout::isParameterType(std::uint32_t code)
{
    return code <= THREE_BYTE_SELECTION;
}

std::uint32_t SkarnCfgConfigLayout::getTypeSize(std::uint32_t code)
{
    switch (code) {
    case STRING:
    case BIT:
    case BYTE:
    case BITFIELD:
    case BYTE_SELECTION:
    case CHARACTER:
        return 1;
    case WORD:
    case WORD_SELECTION:
    case SELECTION_ITEM:
        return 2;
    case THREE_BYTE_SELECTION:
        return 3;
    case DWORD:
        return 4;
    default:
        return 0;
    }
}

bool SkarnCfgConfigLayout::isValidAddition(std::uint32_t type, std::uint32_t addition)
{
    switch (type) {
    case NO_TYPE:
    case WORD:
    case DWORD:
    case BYTE:
    case CHARACTER:
        return addition == 0;
    case STRING:
    case STRUCTURE:
    case WORD_SELECTION:
    case BYTE_SELECTION:
    case THREE_BYTE_SELECTION:
        return addition != 0;
    case BIT:
        return addition <= 7;
    case BITFIELD: {
        if (addition == 0 || addition > 0xFF)
            return false;
        // One run of set bits: shifted down to bit 0 it is 2^n - 1.
        const std::uint32_t run = addition >> std::countr_zero(addition);
        return (run & (run + 1)) == 0;
    }
    case SELECTION_ITEM:
        return true;
    default:
        return false;
    }
}

SkarnCfgConfigLayout::SerialIterator::SerialIterator(const SkarnCfgConfigLayout &layout)
{
    m_stack.push_back({&layout.getParameters(), 0});
}

bool SkarnCfgConfigLayout::SerialIterator::hasNext() const
{
    // Any open list on the way down with an entry left.
    for (const Position &position : m_stack)
        if (position.index < position.list->size())
            return true;
    return false;
}

SkarnCfgConfigLayout::Parameter *SkarnCfgConfigLayout::SerialIterator::next()
{
    while (!m_stack.empty()) {
        Position &top = m_stack.back();
        if (top.index >= top.list->size()) {
            if (m_stack.size() == 1)
                return nullptr;
            m_stack.pop_back();
            continue;
        }
        Parameter *parameter = (*top.list)[top.index++].get();
        if (!parameter->GetSubParameters().empty())
            m_stack.push_back({&parameter->GetSubParameters(), 0});
        return parameter;
    }
    return nullptr;
}
