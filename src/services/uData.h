#pragma once
// The program's growable array. It works two ways: as an owning list of objects (the
// default) or as a packed array of fixed-size records. Slots are a power of two bytes wide
// so that an address is a shift away, and the capacity doubles so that appending is
// amortised constant time. Every address handed out stays valid only until the next
// insertion or size change.

#include <cstdint>
#include <memory>

// Base of every object a TData owns: the container frees its objects through this
// destructor.
class TObject {
  public:
    virtual ~TObject() = default;
};

class TData {
  public:
    // Starts in object mode, empty. ClearCreated: new slots are filled with zero bytes.
    explicit TData(bool ClearCreated = true);
    ~TData();
    TData(const TData&) = delete;
    TData& operator=(const TData&) = delete;

    // Switches to record mode with items of Size bytes; 0 means no item can be added. The
    // switch happens even when the size stays; a new size empties the container without
    // freeing objects.
    void SetItemSize(std::uint32_t Size);
    std::uint32_t ItemSize() const { return FItemSize; }
    std::uint32_t ItemMemSize() const { return FItemMemSize; }
    bool ObjectMode() const { return FObjects; }

    int Count() const { return FItemCount; }
    int Capacity() const { return FItemAlloc; }
    bool IsEmpty() const { return FItemCount == 0; }
    // Position of the current walk (First/Next, GetFirst/Next(P)).
    int Index() const { return FObjectCounter; }

    // In object mode frees every object; releases the memory.
    void Clear();

    // Sets the count; a count beyond the capacity grows it to the next power of two (at
    // least 8 slots), a count of 0 releases the memory. Shrinking frees no objects.
    void SetCount(int NewCount);

    // Address of a new slot at Index (items from Index on move up); nullptr when the item
    // size is 0. An index beyond the end extends the array.
    void* Insert(int Index);
    void* Add() { return Insert(FItemCount); }
    // Record mode with pointer-sized items: adds an item holding P.
    void Add(void* P);
    // Object mode: the container takes ownership.
    void Add(std::unique_ptr<TObject> Object) { Insert(FItemCount, std::move(Object)); }
    void Insert(int Index, std::unique_ptr<TObject> Object);

    // Address of the slot, nullptr when Index >= Count.
    void* Get(int Index) const;
    // Resets the walk position and returns Get(0).
    void* GetFirst();
    void* GetLast() const;
    // Object mode: the object stored at Index (still owned by the container).
    TObject* GetObject(int Index) const;

    // Removes an item; the following ones move down. Nothing when Index >= Count. In object
    // mode the object is not freed: whoever removes it has taken it over.
    void Delete(int Index);
    void DeleteFirst() { Delete(0); }
    void DeleteLast();

    // Copies ItemSize bytes from Item into the slot; nothing when Index >= Count.
    void Replace(int Index, const void* Item);
    // Object mode: stores Object at Index and hands back the object that was there (or
    // Object itself when Index >= Count).
    std::unique_ptr<TObject> ReplaceObject(int Index, std::unique_ptr<TObject> Object);
    void Swap(int Index1, int Index2);

    // Pointer walk: P moves to the next slot, nullptr after the last item.
    void Next(void*& P);

    // Object walk.
    TObject* First();
    TObject* Next();
    // Removes the first object and hands it over; nullptr when empty.
    std::unique_ptr<TObject> GetAndDeleteFirst();

  private:
    std::uint8_t* Slot(int Index) const {
        return Data + (static_cast<std::size_t>(Index) << FItemSh);
    }
    void ZeroSlots(int From, int To);

    std::uint8_t* Data = nullptr;
    bool FClearCreated;
    bool FObjects = true;
    std::uint32_t FItemSize = sizeof(TObject*);
    std::uint32_t FItemSh;
    std::uint32_t FItemMemSize = sizeof(TObject*);
    int FItemCount = 0;
    int FItemAlloc = 0;
    int FObjectCounter = 0;
};
