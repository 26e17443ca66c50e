#pragma once
// Intrusive doubly linked lists of nodes that are created and destroyed one at
// a time and reordered in place: the sub-items and attributes of XML elements,
// the named entries of the preset lists.
// Not synchronised: the owner of a list serialises access to it.

#include <cstdint>

// The links every node type begins with; node types derive from
// NListNode<Self>. Only NList changes them.
template <class Node>
class NListNode {
public:
  Node* Previous() const { return mPrevious; } // null for the head
  Node* Next() const { return mNext; }         // null for the tail

private:
  template <class, class>
  friend class NList;

  Node* mPrevious = nullptr;
  Node* mNext = nullptr;
};

// How a list destroys a node it owns: plain heap nodes are deleted; pooled
// nodes pass a policy that destroys them in place and returns their storage.
struct NDeleteNode {
  template <class Node>
  static void Destroy(Node* node) {
    delete node;
  }
};

// {head, tail, count}; the list owns its nodes and destroys them with
// Disposal::Destroy when they are unlinked without keep and when it is cleared.
template <class Node, class Disposal = NDeleteNode>
class NList {
public:
  NList() = default;
  NList(const NList&) = delete;
  NList& operator=(const NList&) = delete;
  ~NList() { Clear(); }

  Node* First() const { return mHead; }
  Node* Last() const { return mTail; }
  int32_t Count() const { return mCount; }
  bool IsEmpty() const { return mCount == 0; }

  // Links a node that is in no list after the tail.
  void Append(Node* node) {
    node->mPrevious = mTail;
    node->mNext = nullptr;
    if (mTail != nullptr)
      mTail->mNext = node;
    else
      mHead = node;
    mTail = node;
    ++mCount;
  }

  // Links a node that is in no list before before, a node of this list; a
  // null before appends.
  void InsertBefore(Node* node, Node* before) {
    if (before == nullptr) {
      Append(node);
      return;
    }
    node->mPrevious = before->mPrevious;
    node->mNext = before;
    if (before->mPrevious != nullptr)
      before->mPrevious->mNext = node;
    else
      mHead = node;
    before->mPrevious = node;
    ++mCount;
  }

  // Moves every node of other, in order, after the tail; other is left empty.
  void AppendList(NList& other) {
    if (other.mHead == nullptr) return;
    if (mTail != nullptr) {
      mTail->mNext = other.mHead;
      other.mHead->mPrevious = mTail;
    } else {
      mHead = other.mHead;
    }
    mTail = other.mTail;
    mCount += other.mCount;
    other.Forget();
  }

  // Detaches a node of this list in constant time; its links become null.
  // Unless keep is set the node is then destroyed.
  void Unlink(Node* node, bool keep) {
    if (node->mPrevious == nullptr) {
      mHead = node->mNext;
      if (mHead != nullptr)
        mHead->mPrevious = nullptr;
      else
        mTail = nullptr;
    } else if (node->mNext != nullptr) {
      node->mPrevious->mNext = node->mNext;
      node->mNext->mPrevious = node->mPrevious;
    } else {
      node->mPrevious->mNext = nullptr;
      mTail = node->mPrevious;
    }
    --mCount;
    node->mPrevious = nullptr;
    node->mNext = nullptr;
    if (!keep) Disposal::Destroy(node);
  }

  // Destroys every node, head first, and leaves the list empty.
  void Clear() {
    ClearWith([](Node* node) { Disposal::Destroy(node); });
  }
  // Clear with dispose(node) ending each node instead of the list's disposal;
  // the nodes are not unlinked one by one.
  template <class Dispose>
  void ClearWith(Dispose dispose) {
    Node* node = mHead;
    Forget();
    while (node != nullptr) {
      Node* next = node->mNext;
      dispose(node);
      node = next;
    }
  }

  // Sorts ascending by compare(a, b) (negative, zero or positive) with a
  // bidirectional bubble sort: stable, in place, relinking nodes only.
  // Quadratic in the worst case; meant for short lists.
  template <class Compare>
  void Sort(Compare compare) {
    if (mCount <= 1) return;
    while (ForwardPass(compare) && BackwardPass(compare)) {
    }
  }

private:
  void Forget() {
    mHead = nullptr;
    mTail = nullptr;
    mCount = 0;
  }

  // Swaps a and its successor b.
  void SwapWithNext(Node* a) {
    Node* b = a->mNext;
    Node* before = a->mPrevious;
    Node* after = b->mNext;
    if (before != nullptr)
      before->mNext = b;
    else
      mHead = b;
    if (after != nullptr)
      after->mPrevious = a;
    else
      mTail = a;
    b->mPrevious = before;
    b->mNext = a;
    a->mPrevious = b;
    a->mNext = after;
  }

  // Carries each node that is greater than its successor towards the tail;
  // true when something moved.
  template <class Compare>
  bool ForwardPass(Compare& compare) {
    bool swapped = false;
    for (Node* node = mHead->mNext; node != nullptr;) {
      Node* after = node->mNext;
      if (compare(*node->mPrevious, *node) > 0) {
        SwapWithNext(node->mPrevious);
        swapped = true;
      }
      node = after;
    }
    return swapped;
  }

  // Carries each node that is smaller than its predecessor towards the head.
  template <class Compare>
  bool BackwardPass(Compare& compare) {
    bool swapped = false;
    for (Node* node = mTail->mPrevious; node != nullptr;) {
      Node* before = node->mPrevious;
      if (compare(*node, *node->mNext) > 0) {
        SwapWithNext(node);
        swapped = true;
      }
      node = before;
    }
    return swapped;
  }

  Node* mHead = nullptr;
  Node* mTail = nullptr;
  int32_t mCount = 0;
};
