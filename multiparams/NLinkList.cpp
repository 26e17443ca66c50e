/*
 * Saves and loads a list of links through one function, with the context giving the direction. The
 * variant supplies the routine that stores a single link, so the list handling is shared by all
 * forms.
 */
#include "multiparams/NLinkList.h"

#include "io/xml/NXmlElement.h"

const NLinkListVariant kPlainLinkList{
    false, [](NParameterLink& link, const NStoreContext& context) { link.Store(context); }};
const NLinkListVariant kModulatorLinkList{
    false,
    [](NParameterLink& link, const NStoreContext& context) { link.StoreWithValueBackup(context); }};

namespace {

// The child context of a link: only the direction and the key form pass on.
NStoreContext LinkContext(const NStoreContext& context, NXmlElement& element) {
  return NStoreContext{context.flags & (NStoreContext::kWrite | NStoreContext::kHashKeys),
                       &element};
}

} // namespace

void StoreLinkList(const NStoreContext& context, NLinkList& links, const NString& elementName,
                   bool clear, NAudioPluginBase* plugin, const NLinkListVariant& variant) {
  if (context.IsWriting()) {
    for (const std::unique_ptr<NParameterLink>& link : links)
      variant.store(*link, LinkContext(context, context.element->AddSubItem(elementName)));
    return;
  }
  // The old links are destroyed before the first new one is read, so a load that fails midway
  // leaves only the links read until then.
  if (clear) NLinkList().swap(links);
  NXmlSubItemIterator it;
  for (it.Begin(*context.element, elementName); it.Next();) {
    auto link = std::make_unique<NParameterLink>(plugin, variant.withBanks);
    variant.store(*link, LinkContext(context, *it.Current()));
    // Added only after its settings are loaded, which keeps a half-read link out of the list.
    links.push_back(std::move(link));
  }
}
