// Changes to the tree that keep every COM object valid: nodes leave the tree
// as detached pieces (never freed while wrapped), text nodes are never
// merged, attribute values are set as literal text.
#pragma once

#include <string>
#include <string_view>

#include "node_core.h"

namespace folio::xml::edit {

// The name as the DOM shows it: "prefix:local" for a node in a namespace.
std::u16string QualifiedName(const xmlNode* node);

// Registers a node made outside the tree (created or cloned).
void AddCreated(const TreePtr& tree, xmlNodePtr node);

// Inserts child (of the same tree) under parent before `before` (null: at
// the end), moving it from where it is. Refuses what the DOM forbids, with
// an error description.
HRESULT Insert(const NodeCore& parent, xmlNodePtr child, xmlNodePtr before);
// Takes a node out of the tree; it stays alive while its piece is wrapped.
void Detach(const TreePtr& tree, xmlNodePtr node);
// Replaces every child of a node by one text node (null: none).
void ReplaceChildrenWithText(const TreePtr& tree, xmlNodePtr node, std::string_view utf8);

xmlAttrPtr FindAttribute(const xmlNode* element, std::u16string_view name);
void SetAttributeValue(xmlAttrPtr attribute, std::string_view utf8);
// Sets (or adds) the attribute `name` of an element to a literal value.
HRESULT SetAttribute(const TreePtr& tree, xmlNodePtr element, std::u16string_view name, std::string_view utf8);
// Puts a detached attribute on the element, in place of the one of the same
// name (returned in *replaced, now detached) or at the end.
HRESULT SetAttributeNode(const TreePtr& tree, xmlNodePtr element, xmlAttrPtr attribute, xmlAttrPtr* replaced);

// Whether a text is a valid XML name.
bool IsValidName(std::u16string_view name);

}  // namespace folio::xml::edit
