// TStrings: the VCL's list of strings, as the item lists of combo and list
// boxes and the lines of a memo hold them — Shift_JIS strings read and
// written through the control that shows them. An index out of range reads
// as an empty string and changes nothing. User-interface thread only.
#pragma once

#include <string>

namespace tesk {

class TStrings {
public:
  virtual ~TStrings() = default;

  virtual int Count() const = 0;
  virtual std::string Get(int index) const = 0;
  virtual void Put(int index, const std::string& sjis) = 0;
  // Index 0 .. Count; any other index is refused.
  virtual void Insert(int index, const std::string& sjis) = 0;
  virtual void Delete(int index) = 0;
  virtual void Clear() = 0;

  // The new string's index.
  int Add(const std::string& sjis) {
    const int index = Count();
    Insert(index, sjis);
    return index;
  }
  // The first exact match, or -1.
  int IndexOf(const std::string& sjis) const;
  std::string operator[](int index) const { return Get(index); }

protected:
  TStrings() = default;
  bool InRange(int index) const { return index >= 0 && index < Count(); }
};

}  // namespace tesk
