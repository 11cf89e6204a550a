// The class view's root groups over the symbol model.
#include "ClassViewGroups.h"

#include "ResourceIds.h"
#include "zCTypedInfo.h"

namespace {

// Turns the model's owned records into plain pointers of the base type; the pointers stay valid
// only as long as the model keeps those records.
template <typename Record>
std::vector<const zCTypedHead*> Records(const std::vector<std::unique_ptr<Record>>& records)
{
    std::vector<const zCTypedHead*> out;
    out.reserve(records.size());
    for (const auto& record : records)
        out.push_back(record.get());
    return out;
}

}  // namespace

std::vector<ClassViewGroup> BuildClassViewGroups(const zCTypedInfo& model)
{
    std::vector<const zCTypedHead*> internalFunctions;
    std::vector<const zCTypedHead*> externalFunctions;
    // A nonzero internal flag puts a function under the internal-functions root, and every other
    // function goes under external functions.
    for (const auto& function : model.GetFunctions())
        (function->internal ? internalFunctions : externalFunctions).push_back(function.get());

    // This list's order is the order the roots are shown in; each root's children take the image
    // given beside it.
    std::vector<ClassViewGroup> all = {
        {IDS_CLASS_VIEW_CLASSES, zCTypedInfo::kImageClass, Records(model.GetClasses())},
        {IDS_CLASS_VIEW_INTERNAL_FUNCTIONS, zCTypedInfo::kImageInternalFunction, std::move(internalFunctions)},
        {IDS_CLASS_VIEW_PROTOTYPES, zCTypedInfo::kImagePrototype, Records(model.GetPrototypes())},
        {IDS_CLASS_VIEW_INSTANCES, zCTypedInfo::kImageInstance, Records(model.GetInstances())},
        {IDS_CLASS_VIEW_EXTERNAL_FUNCTIONS, zCTypedInfo::kImageFunction, std::move(externalFunctions)},
        {IDS_CLASS_VIEW_GLOBAL_DATA, zCTypedInfo::kImageVariable, Records(model.GetVariables())},
    };
    // Roots with no items are dropped. For example, a model with no prototypes yields five roots,
    // and the remaining ones keep their relative order.
    std::vector<ClassViewGroup> shown;
    for (auto& group : all)
        if (!group.items.empty())
            shown.push_back(std::move(group));
    return shown;
}

zSTRING ClassViewItemText(const zCTypedHead& record)
{
    zSTRING text;
    ClassViewItemText(record, text);
    return text;
}

void ClassViewItemText(const zCTypedHead& record, std::string& text)
{
    // Cleared first, so a buffer reused across records never carries the previous record's text.
    text.clear();
    record.AppendDisplayText(text);
    // Cut by size to kClassViewTextLimit (260). For example, a 300-character declaration keeps its
    // first 260 characters.
    if (text.size() > kClassViewTextLimit)
        text.resize(kClassViewTextLimit);
}
