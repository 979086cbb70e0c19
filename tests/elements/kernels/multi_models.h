/*
 * Lays out test operands in plain word buffers, aims library objects at them, and works out from
 * the same values which words and flags a call should leave behind. A CRun holds the operands; the
 * Model functions take single elements out of it as CQuarkValue copies and apply one step at a
 * time, or-ing flags into a variable the caller owns. Complex values are handled part by part,
 * imaginary before real, while most complex quotients are handed to the core itself. Expected and
 * actual elements are meant to be compared through Words, which ignores junk in zero parts.
 */
#pragma once
// Multi-precision runs in their own words and replays of the core's steps on the test kit's
// models, shared by the tests of the blocks with multi-precision receivers (X·X, 8·X).
#include <gtest/gtest.h>
#include <mpc.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "elements/isotop.h"
#include "runtime/fp_status.h"
#include "tests/mpcore/quark_testkit.h"

namespace velmora::test {

// A run of multi-precision elements in its own words: layout, class, walk.
struct SRunShape {
  // Words per part: E exponent words come first, then M mantissa words. The word at index E
  // decides whether the part is zero.
  ulong E = 1, M = 1;
  bool bComplex = false;
  slong sStride = 1, sIncrement = 0;  // in elements
};

// One of the layouts, real or complex, on a walk of stride 1 or 3 or along a packed row.
template <std::size_t N>
SRunShape DrawShape(CQuarkSource& src, const SRunShape (&in_aLayouts)[N], bool in_bComplex) {
  // Only E and M survive from the table entry; class and walk are overwritten below. The increment
  // is drawn apart from the stride, so stride 3 can also come with increment 1.
  SRunShape s = in_aLayouts[src.Below(N)];
  s.bComplex = in_bComplex;
  s.sStride = src.Below(2) ? 1 : 3;
  s.sIncrement = src.Below(3) == 0 ? 1 : 0;
  return s;
}

// Owns the words that its elements and the objects handed out by rObject refer to. Resizing or
// reassigning vWords leaves those objects pointing at the old storage until rObject is called
// again.
class CRun {
 public:
  // Words between the elements keep the 0x5A5A5A5A fill, so comparing the whole of vWords also
  // reveals a write beside the walk. A count of 0 still gets one zero element, which gives a call
  // with n = 0 something to aim at. The slack is counted in elements beyond the furthest one.
  CRun(const SRunShape& in_r, uint64 in_unCount, std::size_t in_unSlack = 0) : shape(in_r), unCount(in_unCount) {
    uint64 unLast = 0;
    // The cast to unsigned turns a position below zero into a huge one, so a walk must not step in
    // front of element 0.
    for (uint64 k = 0; k < in_unCount; ++k) unLast = std::max(unLast, uint64(sPosition(k)));
    vWords.assign(std::size_t((unLast + 1 + in_unSlack) * unElementWords()), 0x5A5A5A5Au);
    for (uint64 k = 0; k < std::max<uint64>(in_unCount, 1); ++k) SetElement(k, CQuarkValue(shape.E, shape.M, iParts()));
  }
  int iParts() const { return shape.bComplex ? 2 : 1; }
  // A complex {1, 3} element takes 2 * (1 + 3) = 8 words.
  ulong unElementWords() const { return ulong(iParts()) * ulong(shape.E + shape.M); }
  // Element position of step k (in elements).
  sint64 sPosition(uint64 k) const {
    // The distance between steps grows by the increment each time: stride 3 with increment 1
    // visits elements 0, 3, 7, 12, since step 3 gives 3 * 3 + 1 * (3 * 2 / 2) = 12.
    return sint64(k) * shape.sStride + shape.sIncrement * sint64(k * (k ? k - 1 : 0) / 2);
  }
  ulong* puElement(uint64 k) { return vWords.data() + sPosition(k) * sint64(unElementWords()); }
  // The result is detached from the run, so it keeps the old value when the run is written later.
  CQuarkValue Element(uint64 k) {
    CQuarkValue v(shape.E, shape.M, iParts());
    std::memcpy(v.vWords.data(), puElement(k), 4 * unElementWords());
    return v;
  }
  // The value must have the run's own layout and number of parts: the copy length comes from the
  // run and nothing checks it against in_v.
  void SetElement(uint64 k, const CQuarkValue& in_v) {
    std::memcpy(puElement(k), in_v.vWords.data(), 4 * unElementWords());
  }
  // A copy of the class's object aimed at step 0 (or at step k as a single element).
  AIsotop& rObject(uint64 k = 0) {
    // The reference is to a member, so the next rObject call on this run re-aims the object
    // returned before. Where two steps of one run are needed at once, copy each object before
    // asking for the next.
    if (shape.bComplex) {
      complx.SetLayout(shape.E, shape.M);
      complx.roSetAtom(vWords.data(), shape.sStride, shape.sIncrement);
      // Has to follow roSetAtom, which is given the start of the words; only then does the object
      // stand on step k.
      complx.roSetPointer(puElement(k));
      return complx;
    }
    real.SetLayout(shape.E, shape.M);
    real.roSetAtom(vWords.data(), shape.sStride, shape.sIncrement);
    real.roSetPointer(puElement(k));
    return real;
  }

  SRunShape shape;
  uint64 unCount;
  std::vector<ulong> vWords;

 private:
  CIsotopRealX real;
  CIsotopComplX complx;
};

// A random element: parts from the kit's source, some zero, some near a given exponent.
inline CQuarkValue Draw(CQuarkSource& src, const SRunShape& in_r, s128 in_sNear, bool in_bNear) {
  CQuarkValue v(in_r.E, in_r.M, in_r.bComplex ? 2 : 1);
  for (int iPart = 0; iPart < (in_r.bComplex ? 2 : 1); ++iPart) {
    CQuarkValue p = in_bNear ? src.DrawNear(in_r.E, in_r.M, in_sNear) : src.Draw(in_r.E, in_r.M);
    // Clearing the leading mantissa word alone makes the part zero and leaves its other words as
    // drawn, so about one part in ten is a zero carrying junk.
    if (src.Below(10) == 0) p.vWords[in_r.E] = 0;
    if (in_r.bComplex)
      SetPart(v, iPart == 0, p);
    else
      v = p;
  }
  return v;
}

// E + M words make one part, so any other size means that a second part is present.
inline bool bIsComplexValue(const CQuarkValue& v) { return v.vWords.size() != v.E() + v.M(); }

inline std::string Words(const CQuarkValue& v) {
  // Zero parts compare as zero whatever their other words.
  CQuarkValue c = v;
  const std::size_t w = v.E() + v.M();
  // In layout {1, 2} the words 7, 0, 9 become 0, 0, 0: the word at index 1 is zero, so the 7 and
  // the 9 carry no value.
  for (std::size_t o = 0; o < c.vWords.size(); o += w)
    if (c.vWords[o + v.E()] == 0) std::fill_n(c.vWords.begin() + std::ptrdiff_t(o), w, 0u);
  return Describe(c.vWords);
}

inline const SRunShape kLayouts[] = {{1, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 5}, {1, 6}, {1, 8}, {1, 20}, {2, 1}, {2, 3}, {2, 8}};

inline SRunShape DrawShape(CQuarkSource& src, bool in_bComplex, const SRunShape* in_pShare) {
  // With a partner shape given, half the draws reuse its E and M, so equal layouts turn up far
  // more often than the table alone would give. A null in_pShare always draws from the table.
  SRunShape s = in_pShare && src.Below(2) ? *in_pShare : kLayouts[src.Below(std::size(kLayouts))];
  s.bComplex = in_bComplex;
  s.sStride = slong(1 + src.Below(3));
  // The inner draw may be 0 as well, so only about two walks in nine have a changing stride.
  s.sIncrement = src.Below(3) == 0 ? slong(src.Below(3)) : 0;
  return s;
}


// The product of one term into D's layout, then D's parts updated (imaginary first), replayed.
inline void ModelTerm(CQuarkValue& t, const CQuarkValue& a, const CQuarkValue& b, bool bSubtr, bool bConj,
               ulong& flags) {
  if (!bIsComplexValue(t)) return ModelMultAccumulate(t, a, b, bSubtr, flags);
  // A complex product is finished in p before t is touched, so here a or b may be the same object
  // as t.
  CQuarkValue p(t.E(), t.M(), 2);
  CQuarkValue pre(t.E(), t.M()), pim(t.E(), t.M());
  if (bIsComplexValue(a) && bIsComplexValue(b)) {
    ModelAssign(pim, GetPart(a, false), flags);
    ModelAssign(pre, GetPart(a, true), flags);
    SetPart(p, true, pre);
    SetPart(p, false, pim);
    ModelComplexMult(p, b, bConj, flags);
  } else {
    // With a real a, c falls to b, so a complex t needs at least one complex factor.
    const CQuarkValue& c = bIsComplexValue(a) ? a : b;
    const CQuarkValue r = bIsComplexValue(a) ? b : a;
    ModelAssign(pim, GetPart(c, false), flags);
    ModelAssign(pre, GetPart(c, true), flags);
    // Conjugation reaches only a complex a in this branch; a real a with a complex b gives the
    // same term with or without bConj.
    if (bConj && bIsComplexValue(a)) ModelNegate(pim);
    ModelMultUpdate(pim, r, flags);
    ModelMultUpdate(pre, r, flags);
    SetPart(p, true, pre);
    SetPart(p, false, pim);
  }
  // Both parts go through the same add or subtract, the imaginary one first to match the order of
  // the replayed steps.
  for (bool bReal : {false, true}) {
    CQuarkValue part = GetPart(t, bReal);
    ModelAddUpdate(part, GetPart(p, bReal), bSubtr, flags);
    SetPart(t, bReal, part);
  }
}

enum class EUpdate { Update, Add, Subtr, SubtrRev, ConjUpdate, ConjAdd, ConjSubtr, Mult, Div, DivRev };

// Every two-operand update group, with B an element or a run.
struct SUpdateGroup {
  EUpdate e;
  bool bRunB;
};
// SubtrRev and DivRev appear only with a single B, ConjAdd and ConjSubtr only with a run.
// CallUpdate ignores bRunB for these four, so a row with the other value would just repeat the
// same call.
inline constexpr SUpdateGroup aUpdateGroups[] = {
    {EUpdate::Update, false},   {EUpdate::Update, true},      {EUpdate::Add, false},        {EUpdate::Add, true},
    {EUpdate::Subtr, false},    {EUpdate::Subtr, true},       {EUpdate::SubtrRev, false},   {EUpdate::ConjUpdate, false},
    {EUpdate::ConjUpdate, true}, {EUpdate::ConjAdd, true},    {EUpdate::ConjSubtr, true},   {EUpdate::Mult, false},
    {EUpdate::Mult, true},      {EUpdate::Div, false},        {EUpdate::Div, true},         {EUpdate::DivRev, false}};

inline void CallUpdate(EUpdate e, bool bRunB, AIsotop& a, ulong n, AIsotop& b) {
  switch (e) {
    case EUpdate::Update: return bRunB ? a.UpdateAA(n, b) : a.UpdateAN(n, b);
    case EUpdate::Add: return bRunB ? a.AddUpdateAA(n, b) : a.AddUpdateAN(n, b);
    case EUpdate::Subtr: return bRunB ? a.SubtrUpdateAA(n, b) : a.SubtrUpdateAN(n, b);
    case EUpdate::SubtrRev: return a.SubtrRevUpdateAN(n, b);
    case EUpdate::ConjUpdate: return bRunB ? a.ConjUpdateAA(n, b) : a.ConjUpdateAN(n, b);
    case EUpdate::ConjAdd: return a.ConjAddUpdateAA(n, b);
    case EUpdate::ConjSubtr: return a.ConjSubtrUpdateAA(n, b);
    case EUpdate::Mult: return bRunB ? a.MultUpdateAA(n, b) : a.MultUpdateAN(n, b);
    case EUpdate::Div: return bRunB ? a.DivUpdateAA(n, b) : a.DivUpdateAN(n, b);
    case EUpdate::DivRev: return a.DivRevUpdateAN(n, b);
  }
}

// One step a op= b on the models (complex quotients and reversed quotients of a complex a by the
// core itself, which its own tests replay).
inline void ModelUpdate(EUpdate e, CQuarkValue& a, const CQuarkValue& b, ulong& flags) {
  const bool bAc = bIsComplexValue(a), bBc = bIsComplexValue(b);
  const bool bConj = e == EUpdate::ConjUpdate || e == EUpdate::ConjAdd || e == EUpdate::ConjSubtr;
  // Works on copies of the parts and stores the result afterwards. A conjugating update flips the
  // sign of b's imaginary copy, so b itself stays unchanged.
  const auto PartOp = [&](bool bReal, const std::function<void(CQuarkValue&, const CQuarkValue&)>& op) {
    CQuarkValue pa = bAc ? GetPart(a, bReal) : a;
    CQuarkValue pb = bBc ? GetPart(b, bReal) : b;
    if (!bReal && bConj) ModelNegate(pb);
    op(pa, pb);
    if (bAc) SetPart(a, bReal, pa); else a = pa;
  };
  // The imaginary part takes part only if both values have one: adding a real 5 to 2 + 3i changes
  // the real part and leaves 3i alone.
  const auto EachPart = [&](const std::function<void(CQuarkValue&, const CQuarkValue&)>& op) {
    if (bAc && bBc) PartOp(false, op);
    PartOp(true, op);
  };
  switch (e) {
    case EUpdate::Update:
    case EUpdate::ConjUpdate:
      if (bAc && !bBc) {
        CQuarkValue im = GetPart(a, false);
        // EachPart skips the imaginary part for a real b, so the old one must be cleared here or
        // it would survive the assignment.
        im.vWords[im.E()] = 0;
        SetPart(a, false, im);
      }
      return EachPart([&](CQuarkValue& x, const CQuarkValue& y) { ModelAssign(x, y, flags); });
    case EUpdate::Add:
    case EUpdate::ConjAdd:
      return EachPart([&](CQuarkValue& x, const CQuarkValue& y) { ModelAddUpdate(x, y, false, flags); });
    case EUpdate::Subtr:
    case EUpdate::ConjSubtr:
    case EUpdate::SubtrRev:
      EachPart([&](CQuarkValue& x, const CQuarkValue& y) { ModelAddUpdate(x, y, true, flags); });
      // b - a is formed as -(a - b). For a = 2 + 3i and b = 5 the subtraction gives -3 + 3i and
      // the negation 3 - 3i, which is why the imaginary part is negated even though a real b never
      // touched it.
      if (e == EUpdate::SubtrRev) {
        if (bAc) {
          CQuarkValue re = GetPart(a, true), im = GetPart(a, false);
          ModelNegate(re);
          ModelNegate(im);
          SetPart(a, true, re);
          SetPart(a, false, im);
        } else {
          ModelNegate(a);
        }
      }
      return;
    case EUpdate::Mult:
      if (bBc) return ModelComplexMult(a, b, false, flags);
      if (bAc) PartOp(false, [&](CQuarkValue& x, const CQuarkValue&) { ModelMultUpdate(x, b, flags); });
      return PartOp(true, [&](CQuarkValue& x, const CQuarkValue&) { ModelMultUpdate(x, b, flags); });
    case EUpdate::Div:
    case EUpdate::DivRev: {
      if (e == EUpdate::Div && !bBc) {
        if (bAc) PartOp(false, [&](CQuarkValue& x, const CQuarkValue&) { ModelDivUpdate(x, b, flags); });
        return PartOp(true, [&](CQuarkValue& x, const CQuarkValue&) { ModelDivUpdate(x, b, flags); });
      }
      if (e == EUpdate::DivRev && !bAc) {
        // The quotient at the common layout, rounded once into a.
        CQuarkValue w(std::max(a.E(), b.E()), std::max(a.M(), b.M()));
        // Each dimension takes its own maximum, so {1, 3} and {2, 1} meet at {2, 3} and b enters
        // without losing words.
        ModelAssign(w, b, flags);
        ModelDivUpdate(w, a, flags);
        return ModelAssign(a, w, flags);
      }
      // The core divides on copies: b is const, and the copies stay apart even if a and b are one
      // object.
      CQuarkValue c = a, o = b;
      flags = unRaisedAgain(flags);
      flags |= unFlagsOf([&] {
        SQuark va = c.View();
        if (e == EUpdate::Div) {
          va.roComplexDivUpdate(o.View());
        } else if (!bBc) {
          va.roComplexDivRevUpdate(o.View());
        } else {
          // b rounded into a's layout, divided by the old a held at the common layout.
          CQuarkValue old(std::max(a.E(), b.E()), std::max(a.M(), b.M()), 2), t(a.E(), a.M(), 2);
          // Copying a into old is only preparation, so its flags are dropped.
          ulong unIgnored = 0;
          for (bool bReal : {false, true}) {
            CQuarkValue part(old.E(), old.M());
            ModelAssign(part, GetPart(a, bReal), unIgnored);
            SetPart(old, bReal, part);
          }
          SQuark vt = t.View(), part, src;
          part.roSetPartView(vt, false).roAssign(src.roSetPartView(o.View(), false));
          part.roSetPartView(vt, true).roAssign(src.roSetPartView(o.View(), true));
          vt.roComplexDivUpdate(old.View());
          c = t;
        }
      });
      a = c;
      return;
    }
  }
}

enum class EAssign { Parts, AddANA, AddAAA, SubtrAAN, SubtrANA, SubtrAAA, MultANA, MultAAA, DivAAN, DivANA, DivAAA };

// Models d = l op r. Since d is written before the operands are fully read, neither l nor r may be
// the same object as d. pS is read only for DivAAN with complex d and r; it must then hold the
// reciprocal of r in d's layout, because it replaces d whole.
inline void ModelAssign3(EAssign e, CQuarkValue& d, const CQuarkValue& l, const CQuarkValue& r, const CQuarkValue* pS,
                  ulong& flags) {
  const bool bL = bIsComplexValue(l), bR = bIsComplexValue(r), bD = bIsComplexValue(d);
  // A real value answers for either part. Copying one into a complex d would fill both parts with
  // it, so apart from Parts a complex d needs a complex operand.
  const auto Part = [](const CQuarkValue& v, bool bReal) { return bIsComplexValue(v) ? GetPart(v, bReal) : v; };
  // d's parts through f(part, bReal), imaginary first.
  const auto Each = [&](const std::function<void(CQuarkValue&, bool)>& f) {
    // A real d counts as a real part, so Parts then takes l and ignores r.
    if (!bD) return f(d, true);
    for (bool bReal : {false, true}) {
      CQuarkValue p = GetPart(d, bReal);
      f(p, bReal);
      SetPart(d, bReal, p);
    }
  };
  const auto AssignFrom = [&](const CQuarkValue& c) { Each([&](CQuarkValue& p, bool bReal) { ModelAssign(p, Part(c, bReal), flags); }); };
  const auto OnRe = [&](const std::function<void(CQuarkValue&)>& f) { Each([&](CQuarkValue& p, bool bReal) { if (bReal) f(p); }); };
  const auto Core = [&](const std::function<void(SQuark)>& f) {
    flags = unRaisedAgain(flags);
    CQuarkValue c = d;
    flags |= unFlagsOf([&] { f(c.View()); });
    d = c;
  };
  switch (e) {
    case EAssign::Parts:
      Each([&](CQuarkValue& p, bool bReal) { ModelAssign(p, bReal ? l : r, flags); });
      return;
    case EAssign::AddANA:
    case EAssign::AddAAA:
      if (!bD) return ModelAssignSum(d, l, r, false, flags);
      AssignFrom(bL ? l : r);
      if (bL && bR) return Each([&](CQuarkValue& p, bool bReal) { ModelAddUpdate(p, Part(r, bReal), false, flags); });
      return OnRe([&](CQuarkValue& p) { ModelAddUpdate(p, bL ? r : l, false, flags); });
    case EAssign::SubtrAAN:
    case EAssign::SubtrANA:
    case EAssign::SubtrAAA:
      if (!bD) return ModelAssignSum(d, l, r, true, flags);
      if (bL) {
        AssignFrom(l);
        if (bR) return Each([&](CQuarkValue& p, bool bReal) { ModelAddUpdate(p, Part(r, bReal), true, flags); });
        return OnRe([&](CQuarkValue& p) { ModelAddUpdate(p, r, true, flags); });
      }
      // A real l minus a complex r becomes -(r - l): for l = 5 and r = 2 + 3i the steps give 2 +
      // 3i, -3 + 3i, then 3 - 3i.
      AssignFrom(r);
      OnRe([&](CQuarkValue& p) { ModelAddUpdate(p, l, true, flags); });
      return Each([](CQuarkValue& p, bool) { ModelNegate(p); });
    case EAssign::MultANA:
    case EAssign::MultAAA:
      if (!bD) return ModelAssignProduct(d, l, r, flags);
      AssignFrom(bL ? l : r);
      if (bL && bR) return ModelComplexMult(d, r, false, flags);
      return Each([&](CQuarkValue& p, bool) { ModelMultUpdate(p, bL ? r : l, flags); });
    default:
      if (!bD) {
        // Zeros are settled before any division and the result is zero each time: 0 / 0 raises
        // kFpInvalid, 1 / 0 raises kFpZeroDivide, and 0 / 5 raises nothing.
        if (l.bIsZero() || r.bIsZero()) {
          if (r.bIsZero()) flags |= l.bIsZero() ? kFpInvalid : kFpZeroDivide;
          d = CQuarkValue(d.E(), d.M());
          return;
        }
        ModelAssign(d, l, flags);
        return ModelDivUpdate(d, r, flags);
      }
      if (!bR) {
        AssignFrom(l);
        return Each([&](CQuarkValue& p, bool) { ModelDivUpdate(p, r, flags); });
      }
      if (e == EAssign::DivAAN) {
        // One divisor serves the whole run, so each quotient is a product with its reciprocal.
        // This can round differently from a direct division, so the two must not be swapped.
        d = *pS;
        if (bL) return ModelComplexMult(d, l, false, flags);
        return Each([&](CQuarkValue& p, bool) { ModelMultUpdate(p, l, flags); });
      }
      if (!bL) {
        AssignFrom(r);
        return Core([&](SQuark v) { CQuarkValue x = l; v.roComplexDivRevUpdate(x.View()); });
      }
      AssignFrom(l);
      return Core([&](SQuark v) { CQuarkValue x = r; v.roComplexDivUpdate(x.View()); });
  }
}

// The reciprocal 1 / z of a complex divisor in D's layout, as the core forms it: z rounded in
// (imaginary part first), then the core's reversed complex division of the constant 1.
inline CQuarkValue Reciprocal(const CQuarkValue& z, ulong E, ulong M, ulong& io_unFlags) {
  // The layout is the caller's, not z's, so a longer z is rounded before the division and the
  // result belongs to that rounded divisor.
  CQuarkValue w(E, M, 2);
  for (bool bReal : {false, true}) {
    CQuarkValue p(E, M);
    ModelAssign(p, GetPart(z, bReal), io_unFlags);
    SetPart(w, bReal, p);
  }
  io_unFlags = unRaisedAgain(io_unFlags);
  io_unFlags |= unFlagsOf([&] { SQuark(w.View()).roComplexDivRevUpdate(theQuarkOne); });
  return w;
}

// A value, or a complex value's parts, exactly in MPFR or MPC (precisions set to hold them).
inline void ToMpfr(const CQuarkValue& in_r, mpfr_ptr out) {
  // Zero is handled first because its exponent words may hold junk; the result is always +0.
  if (in_r.bIsZero()) return void(mpfr_set_zero(out, 1));
  GetMantissa(in_r, out);
  // Scaling by a power of two changes only the exponent, so nothing is rounded as long as the
  // exponent fits a long and MPFR's range.
  mpfr_mul_2si(out, out, long(sGetExponent(in_r)), MPFR_RNDN);
}
inline void ToMpc(const CQuarkValue& in_r, mpc_ptr out) {
  ToMpfr(GetPart(in_r, true), mpc_realref(out));
  ToMpfr(GetPart(in_r, false), mpc_imagref(out));
}

}  // namespace velmora::test
