#pragma once

#include "SkarnCfgConfigLayout.h"
#include "TXMLNotificationInfoBase.h"

#include <cstdint>
#include <istream>
#include <map>
#include <memory>
#include <string>
#include <vector>

// Reads a parameter-layout file in XML form into a tree of parameters. The
// first PARAMETER element of the document, at any depth, is the root; the
// PARAMETER elements inside a folder's NextLowLewelParameter element are its
// members. Types, additions and member counts are taken as they come: the
// checks of Parameter::init do not run on an XML tree. One reader reads one
// file, on the thread that loads the layout.
class TConfigLayoutXML {
public:
    using Parameter = SkarnCfgConfigLayout::Parameter;

    TConfigLayoutXML();
    ~TConfigLayoutXML();
    TConfigLayoutXML(const TConfigLayoutXML &) = delete;
    TConfigLayoutXML &operator=(const TConfigLayoutXML &) = delete;

    // Reads the save-stream container of that name (a file-system path) and
    // parses its payload. True when a root parameter was built; never throws.
    bool read(const std::string &fileName);
    // Parses an XML document that is already unpacked.
    bool read(std::istream &document);

    Parameter *getRoot() const { return m_root.get(); }
    // Hands the root, and with it the whole tree, to the caller.
    std::unique_ptr<Parameter> takeRoot() { return std::move(m_root); }
    // Why the document is not well formed, and where; empty when it is (or
    // when the file could not be read at all).
    const std::string &parseError() const { return m_parseError; }
    // The line of that error; 0 without one.
    std::uint64_t parseErrorLine() const { return m_parseErrorLine; }

private:
    using Attributes = TXMLNotificationInfoBase::Attributes;

    Parameter *openAt(std::int32_t depth) const;

    void newParameter(std::int32_t depth);
    void closeParameter(std::int32_t depth);
    void nameStart();
    void nameText(std::int32_t depth, const std::string &text);
    void dataType(std::int32_t depth, const Attributes &attributes);
    void limits(std::int32_t depth, const std::string &element, const Attributes &attributes);
    void traverse(std::int32_t depth, const Attributes &attributes);
    void presentation(std::int32_t depth, const Attributes &attributes);
    void security(std::int32_t depth, const Attributes &attributes);
    void language(const std::string &element, const Attributes &attributes);
    void languageEnd(std::int32_t depth, const std::string &element);
    void special(const std::string &element, const Attributes &attributes);
    void specialEnd(const std::string &element);
    void nextLevel(std::int32_t depth);
    void nextLevelEnd(std::int32_t depth);

    std::unique_ptr<Parameter> m_root;
    Parameter *m_current = nullptr;
    Parameter *m_parentForNew = nullptr;
    bool m_itemPending = false;
    // By element depth: the open parameter, and the parent for new
    // parameters saved when a folder's member list opened; null where none.
    std::vector<Parameter *> m_openByDepth;
    std::vector<Parameter *> m_savedParents;
    Parameter::Texts m_languageTexts;
    // The pieces of the Name element being read.
    std::string m_nameText;
    // Top-level PARAMETER elements after the root reach no layout; kept here
    // only so that they are freed.
    std::vector<std::unique_ptr<Parameter>> m_strays;
    std::string m_parseError;
    std::uint64_t m_parseErrorLine = 0;
};
