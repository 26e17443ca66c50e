#include "core/containers/NArray.h"
#include "core/containers/NRandomState.h"
#include "io/xml/NXmlElement.h"

namespace {

bool DrawBit16() {
  return ((NRandomState::Draw() >> 16) & 1) != 0;
}

uint32_t DrawUpper() {
  return static_cast<uint32_t>(NRandomState::Draw() >> 16);
}

bool HaveSameName(const NXmlElement& a, const NXmlElement& b) {
  return CompareNamesNoCase(a.GetName(), b.GetName()) == 0;
}

// One element being mixed with its partner in the other document. cursor is
// the sub-item the walk has reached (null past the last); partner is the
// sub-item of source matched with it while that pair is mixed one level down.
struct MixLevel {
  NXmlElement* target;
  NXmlElement* source;
  NXmlElement* cursor;
  NXmlElement* partner;
};

// The value draw, then the walk over target's sub-items starts.
void BeginLevel(NArray<MixLevel>& levels, NXmlElement& target, NXmlElement& source) {
  if (DrawBit16()) target.GetValue().Assign(source.GetValue());
  levels.Add(MixLevel{&target, &source, target.GetSubItems().First(), nullptr});
}

// After the walk: source's unmatched sub-items and its attributes.
void EndLevel(NXmlElement& target, const NXmlElement& source) {
  for (const NXmlElement* s = source.GetSubItems().First(); s != nullptr; s = s->Next())
    if (DrawBit16()) target.AddSubItem(s->GetName()).Assign(*s);
  for (const NXmlAttribute* node = source.GetAttributes().First(); node != nullptr;
       node = node->Next())
    if (DrawUpper() % 3 == 0) target.SetAttribute(node->GetKey(), node->GetValue());
}

// The cursor's sub-item is done: its partner leaves the other document.
void FinishSubItem(MixLevel& level) {
  level.cursor = level.cursor->Next();
  level.partner->Delete();
  level.partner = nullptr;
}

} // namespace

void NXmlElement::MixRandomly(NXmlElement& other, bool recurse) {
  if (IsRelativeOf(other)) {
    // Deleting other's sub-items could destroy the elements being walked.
    NXmlElement copy;
    copy.Assign(other);
    MixRandomly(copy, recurse);
    return;
  }
  // Mixing a pair one level down is a new level on this heap stack, so the
  // depth of the documents costs no call stack.
  NArray<MixLevel> levels;
  BeginLevel(levels, *this, other);
  while (levels.Count() > 0) {
    MixLevel& level = levels[levels.Count() - 1];
    NXmlElement* p = level.cursor;
    if (p == nullptr) {
      EndLevel(*level.target, *level.source);
      levels.RemoveAt(levels.Count() - 1);
      if (levels.Count() > 0) FinishSubItem(levels[levels.Count() - 1]);
      continue;
    }
    NXmlElement* s = level.source->FindSubItem(p->GetName());
    if (s == nullptr) {
      level.cursor = p->Next();
      continue;
    }
    const bool twin = p->Next() != nullptr && HaveSameName(*p->Next(), *p);
    level.partner = s;
    const uint32_t choice = DrawUpper() & 7;
    if (choice == 1) {
      p->Assign(*s);
    } else if (choice == 2 && twin) {
      if (DrawBit16()) {
        level.cursor = p->Next();
        p->Delete();
        s->Delete();
        level.partner = nullptr;
        continue;
      }
      level.target->AddSubItem(s->GetName()).Assign(*s);
    } else if (choice != 0 && recurse) {
      BeginLevel(levels, *p, *s); // level is not used again before the pair is done
      continue;
    }
    FinishSubItem(level);
  }
}
