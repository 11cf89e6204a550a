// Display texts of the symbol model's records and the member lookup of classes.
#include "zCTypedHead.h"

#include <algorithm>

#include "ListOrder.h"

zSTRING zCTypedHead::GetDisplayText() const
{
    zSTRING text;
    AppendDisplayText(text);
    return text;
}

void zCTypedFunc::AppendDisplayText(std::string& text) const
{
    // For example, returnType "int", name "Foo" and parameters "var int a" give "int Foo(var int
    // a)"; parameters are inserted as stored.
    text.append(returnType).append(" ").append(name).append("(").append(parameters).append(")");
}

void zCTypedVar::AppendDisplayText(std::string& text) const
{
    // isConst chooses "const " over "var ", and isArray adds "[]" after the name, e.g. "var int
    // x[]".
    text.append(isConst ? "const " : "var ").append(type).append(" ").append(name).append(isArray ? "[]" : "");
}

void zCTypedProto::AppendDisplayText(std::string& text) const
{
    // For example, name "P" with base "C" gives "prototype P(C)".
    text.append("prototype ").append(name).append("(").append(base).append(")");
}

void zCTypedInstance::AppendDisplayText(std::string& text) const
{
    text.append("instance ").append(name).append("(").append(base).append(")");
}

void zCTypedClass::AppendDisplayText(std::string& text) const
{
    text.append("class ").append(name);
}

const zCTypedVar* zCTypedClass::FindMember(const zSTRING& memberName) const
{
    // Binary search, so members must already be sorted by CompareListNames; otherwise lookups can
    // miss.
    const auto found = std::lower_bound(members.begin(), members.end(), memberName,
                                        [](const std::unique_ptr<zCTypedVar>& member, const zSTRING& key) {
                                            return CompareListNames(member->name.data(), member->name.size(),
                                                                    key.data(), key.size()) < 0;
                                        });
    // lower_bound only finds the first member not ordered before the key, so a CompareListNames
    // result of zero is checked to confirm a match.
    if (found == members.end() || CompareListNames((*found)->name.data(), (*found)->name.size(),
                                                   memberName.data(), memberName.size()) != 0)
        return nullptr;
    // The returned pointer is not owned by the caller; it lives as long as the class's members
    // vector keeps the entry.
    return found->get();
}
