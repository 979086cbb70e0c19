! The object routines through gfortran's calling convention: every argument check of every
! routine (result 1, the last error, the exact log line), and a forged, a freed and a 0 handle in
! every input handle argument (101, outputs unchanged). Stops with a non-zero code on the first
! mismatch.
program objects
  implicit none
  integer(4), external :: hsinit, hsgerr, hsmerr, hsdobj, hmv, hmms, haxf, huevt, huemn, hgvg2, &
       hacpyh, hushh, humhh, huclu, hetnx, hetev
  external :: hsfin
  character(len=*), parameter :: log_name = 'FOBJECTS.LOG'
  character(len=*), parameter :: not_vector3 = &
       'ILLEGAL TYPE OF OPERAND: 3 PARAMETER IS NOT HANDLE TO A VECTOR'
  character(len=*), parameter :: not_vector1 = &
       'ILLEGAL TYPE OF OPERAND: 1 PARAMETER IS NOT HANDLE TO A VECTOR'
  character(len=*), parameter :: bare = 'ILLEGAL TYPE OF OPERAND'
  character(len=*), parameter :: side_text = &
       "UNRECOGNIZED TEXT SPECIFIER: 3 PARAMETER IS NOT 'L' OR 'R'"
  character(len=*), parameter :: not_square = &
       'ILLEGAL TYPE OF OPERAND: 1 PARAMETER IS NOT HANDLE TO A SQUARE MATRIX'
  character(len=*), parameter :: invalid = 'ERROR 101 - INVALID OBJECT HANDLE'
  character(len=120) :: expected(200)
  integer :: n_expected = 0
  integer(4) :: code, hv, hv2, hm, hlu, hexact, hinf, hfree, h, k, w, i, bad(3), j, hq, hw
  character(len=60) :: line
  character(len=8) :: text

  call remove_file(log_name)

  ! Before the session there is no pool: 101, with no log to write to.
  h = 77
  call check(hmv(0, 2, .true., 3, h) == 1 .and. last() == 101 .and. h == 77, 'HMV before HSINIT')

  call check(hsinit('FOBJECTS', 8) == 0, 'HSINIT')

  ! Valid objects: double vectors, a 2 x 2 Hermitian matrix and the LU object of 4 I, exact
  ! numbers.
  call check(hmv(0, 2, .true., 3, hv) == 0, 'HMV')
  call check(hmv(0, 2, .true., 2, hv2) == 0, 'HMV')
  call check(hmms(0, 2, .true., 2, 0, hm) == 0, 'HMMS')
  call check(hmms(0, 2, .true., 2, 1, hlu) == 0, 'HMMS')
  call check(haxf(4, 1, hexact) == 0, 'HAXF')
  call check(huemn(hexact, 1, 1, hlu) == 0 .and. huemn(hexact, 2, 2, hlu) == 0, 'HUEMN')
  call check(huclu(hlu) == 0, 'HUCLU')
  call check(haxf(5, 0, hinf) == 0, 'HAXF infinity')
  call check(huevt('1/3', 1, hv) == 0, 'HUEVT')
  call check(haxf(1, 2, hfree) == 0, 'HAXF')
  h = hfree
  call check(hsdobj(h) == 0 .and. h == 0, 'HSDOBJ')

  ! HMV and HMMS: the value checks before the handler, then a size the factories refuse.
  h = 55
  call fails(hmv(-1, -1, .true., 0, h), 108, 'HMV   : ERROR 108 - IMPROPER PARAMETER VALUE: 1 PARAMETER (NEXP < 0)')
  call fails(hmv(0, -1, .true., 0, h), 108, 'HMV   : ERROR 108 - IMPROPER PARAMETER VALUE: 2 PARAMETER (NMNT < 0)')
  call fails(hmv(0, 1, .true., 0, h), 106, 'HMV   : ERROR 106 - INDEX IS OUT OF RANGE: 4 PARAMETER (NDIM < 1)')
  call fails(hmv(134217728, 1, .true., 1, h), 2, 'HMV   : ERROR 2 - MAX HEAP SIZE OVERFLOW')
  call fails(hmms(-1, 0, .true., 1, 1, h), 108, 'HMMS  : ERROR 108 - IMPROPER PARAMETER VALUE: 1 PARAMETER (NEXP < 0)')
  call fails(hmms(0, -2, .true., 1, 1, h), 108, 'HMMS  : ERROR 108 - IMPROPER PARAMETER VALUE: 2 PARAMETER (NMNT < 0)')
  call fails(hmms(0, 1, .false., -3, 1, h), 106, 'HMMS  : ERROR 106 - INDEX IS OUT OF RANGE: 4 PARAMETER (NROWS < 1)')
  call fails(hmms(1, 1, .true., 2147483647, 1, h), 2, 'HMMS  : ERROR 2 - MAX HEAP SIZE OVERFLOW')
  call fails(haxf(0, 0, h), 601, 'HAXF  : ERROR 601 - DIVIDE ZERO BY ZERO')
  call check(h == 55, 'makers leave H alone')

  ! HUEVT.
  call fails(huevt('1', 1, hexact), 102, 'HUEVT : ERROR 102 - '//not_vector3)
  call fails(huevt('1', 1, hm), 102, 'HUEVT : ERROR 102 - '//not_vector3)
  call fails(huevt('1.5Q', 1, hv), 104, 'HUEVT : ERROR 104 - ILLEGAL FORMAT OF INPUT STRING')
  call fails(huevt('1', 0, hv), 106, 'HUEVT : ERROR 106 - INDEX IS OUT OF RANGE')
  call fails(huevt('1', 4, hv), 106, 'HUEVT : ERROR 106 - INDEX IS OUT OF RANGE')
  call fails(huevt('-INF', 2, hv), 102, 'HUEVT : ERROR 102 - '//bare)
  call fails(huevt('1.0E400', 2, hv), 202, 'HUEVT : ERROR 202 - FLOATING POINT OVERFLOW')
  call fails(huevt('1.0E-400', 2, hv), 201, 'HUEVT : ERROR 201 - FLOATING POINT UNDERFLOW')

  ! HUEMN: the number first, then the matrix.
  call fails(huemn(hinf, 1, 1, hm), 102, &
       'HUEMN : ERROR 102 - ILLEGAL TYPE OF OPERAND: 1 PARAMETER IS NOT HANDLE TO A FINITE NUMBER')
  call fails(huemn(hv, 1, 1, hm), 102, &
       'HUEMN : ERROR 102 - ILLEGAL TYPE OF OPERAND: 1 PARAMETER IS NOT HANDLE TO A FINITE NUMBER')
  call fails(huemn(hinf, 1, 1, 987654), 102, &
       'HUEMN : ERROR 102 - ILLEGAL TYPE OF OPERAND: 1 PARAMETER IS NOT HANDLE TO A FINITE NUMBER')
  call fails(huemn(hexact, 1, 1, hv), 102, &
       'HUEMN : ERROR 102 - ILLEGAL TYPE OF OPERAND: 4 PARAMETER IS NOT HANDLE TO A MATRIX')
  call fails(huemn(hexact, 1, 1, hlu), 102, &
       'HUEMN : ERROR 102 - ILLEGAL TYPE OF OPERAND: 4 PARAMETER IS NOT HANDLE TO A MATRIX')
  call fails(huemn(hexact, 3, 1, hm), 106, 'HUEMN : ERROR 106 - INDEX IS OUT OF RANGE')

  ! HGVG2, HACPYH.
  k = -7
  call fails(hgvg2(hm, k), 102, 'HGVG2 : ERROR 102 - '//not_vector1)
  call check(k == -7, 'HGVG2 leaves K alone')
  h = 66
  call fails(hacpyh(hlu, h), 102, 'HACPYH: ERROR 102 - '//bare)
  call check(h == 66, 'HACPYH leaves HDST alone')

  ! HUSHH: H1 finite, H2 floating, then the combinations.
  call fails(hushh(hinf, hv), 102, &
       'HUSHH : ERROR 102 - ILLEGAL TYPE OF OPERAND: 1 PARAMETER IS NOT HANDLE TO A FINITE OBJECT')
  call fails(hushh(hinf, 987654), 102, &
       'HUSHH : ERROR 102 - ILLEGAL TYPE OF OPERAND: 1 PARAMETER IS NOT HANDLE TO A FINITE OBJECT')
  call fails(hushh(hv, hexact), 102, &
       'HUSHH : ERROR 102 - ILLEGAL TYPE OF OPERAND: 2 PARAMETER IS NOT HANDLE TO A FLOAT OBJECT')
  call fails(hushh(hm, hv), 102, 'HUSHH : ERROR 102 - '//bare)
  call fails(hushh(hv, hm), 102, 'HUSHH : ERROR 102 - '//bare)
  call fails(hushh(hexact, hm), 102, 'HUSHH : ERROR 102 - '//bare)
  call fails(hushh(hm, hlu), 102, 'HUSHH : ERROR 102 - '//bare)

  call fails(hushh(hv, hv2), 501, "HUSHH : ERROR 501 - OPERANDS' DIMENSIONS MISMATCH")

  ! HUMHH: both handles, the side, M finite, T floating, then the combinations.
  call fails(humhh(hm, hv, 'r'), 103, 'HUMHH : ERROR 103 - '//side_text)
  call fails(humhh(hm, hv, 'X'), 103, 'HUMHH : ERROR 103 - '//side_text)
  call fails(humhh(hm, hv, ''), 103, 'HUMHH : ERROR 103 - '//side_text)
  call fails(humhh(hinf, hv, 'R'), 102, &
       'HUMHH : ERROR 102 - ILLEGAL TYPE OF OPERAND: 1 PARAMETER IS NOT HANDLE TO A FINITE OBJECT')
  call fails(humhh(hv, hinf, 'L'), 102, &
       'HUMHH : ERROR 102 - ILLEGAL TYPE OF OPERAND: 2 PARAMETER IS NOT HANDLE TO A FINITE OBJECT')
  call fails(humhh(hm, hexact, 'R'), 102, &
       'HUMHH : ERROR 102 - ILLEGAL TYPE OF OPERAND: 2 PARAMETER IS NOT HANDLE TO A FLOAT OBJECT')
  call fails(humhh(hexact, hm, 'L'), 102, &
       'HUMHH : ERROR 102 - ILLEGAL TYPE OF OPERAND: 1 PARAMETER IS NOT HANDLE TO A FLOAT OBJECT')
  call fails(humhh(hinf, hexact, 'R'), 102, &
       'HUMHH : ERROR 102 - ILLEGAL TYPE OF OPERAND: 1 PARAMETER IS NOT HANDLE TO A FINITE OBJECT')
  call fails(humhh(hv, hv2, 'R'), 102, 'HUMHH : ERROR 102 - '//bare)
  call fails(humhh(hm, hlu, 'R'), 102, 'HUMHH : ERROR 102 - '//bare)
  ! A Hermitian target cannot hold its product with a matrix, itself included.
  call fails(humhh(hm, hm, 'L'), 102, 'HUMHH : ERROR 102 - '//bare)
  call fails(humhh(hlu, hv, 'R'), 501, "HUMHH : ERROR 501 - OPERANDS' DIMENSIONS MISMATCH")

  ! HUCLU.
  h = hv
  call fails(huclu(h), 102, 'HUCLU : ERROR 102 - '//not_square)
  h = hlu
  call fails(huclu(h), 102, 'HUCLU : ERROR 102 - '//not_square)
  call check(h == hlu, 'HUCLU leaves HM alone')
  h = hm
  call fails(huclu(h), 502, 'HUCLU : ERROR 502 - SINGULAR MATRIX')
  call check(h == hm, 'HUCLU keeps HM on failure')

  ! HETNX, HETEV.
  w = 0
  text = 'UNTOUCH'
  call fails(hetnx(hv, w, 1, 30, 10, text), 102, &
       'HETNX : ERROR 102 - ILLEGAL TYPE OF OPERAND: 1 PARAMETER IS NOT HANDLE TO A NUMBER')
  call check(w == 0 .and. text == 'UNTOUCH', 'HETNX refuses before touching WIDTH and TEXT')
  w = 44
  call fails(hetev(hexact, 1, w, 1, 30, 10, line), 102, 'HETEV : ERROR 102 - '//not_vector1)
  call fails(hetev(hv, 4, w, 1, 30, 10, line), 106, 'HETEV : ERROR 106 - INDEX IS OUT OF RANGE')
  ! A field beyond the memory limit: the writer's failure is logged under HETNX's name, also when
  ! HETEV called it.
  w = 9000000
  call fails(hetnx(hexact, w, 1, 30, 10, text), 2, 'HETNX : ERROR 2 - MAX HEAP SIZE OVERFLOW')
  call fails(hetev(hv, 1, w, 1, 30, 10, line), 2, 'HETNX : ERROR 2 - MAX HEAP SIZE OVERFLOW')
  w = 44

  ! Successful calls change what they should.
  call check(huevt('6', 2, hv2) == 0 .and. humhh(hlu, hv2, 'R') == 0, 'HUMHH solves')
  call check(hetev(hv2, 2, w, 1, 30, 10, line) == 0 .and. &
       line(1:44) == '+1.50000000000000000000000000000E+0000000000', 'the solution: '//line)
  call check(hacpyh(hv, h) == 0 .and. h /= hv .and. hushh(h, hv) == 0, 'HACPYH, HUSHH')
  call check(hgvg2(hv, k) == 0 .and. k == 1 .and. hsdobj(h) == 0, 'HGVG2 of zeros')

  ! HUMHH computes in place, never again wider: every term of M v overflows double though both
  ! sums (about 4.0E307) would fit, so 202, and the vector is zero.
  call check(hmms(0, 2, .true., 2, 0, hq) == 0 .and. huemn(hexact, 1, 1, hq) == 0 .and. &
       huemn(hexact, 1, 2, hq) == 0 .and. huemn(hexact, 2, 2, hq) == 0, 'M of fours')
  call check(hmv(0, 2, .true., 2, hw) == 0 .and. huevt('1.0E308', 1, hw) == 0 .and. &
       huevt('-0.9E308', 2, hw) == 0, 'v of large doubles')
  call fails(humhh(hq, hw, 'R'), 202, 'HUMHH : ERROR 202 - FLOATING POINT OVERFLOW')
  call check(hetev(hw, 2, w, 1, 30, 10, line) == 0 .and. &
       line(1:44) == ' 0.00000000000000000000000000000E+0000000000', 'the zeroed v: '//line)

  ! Forged, freed and 0 handles in every input handle argument: 101 where the handle is read.
  bad = [987654, hfree, 0]
  do j = 1, 3
    h = bad(j)
    if (bad(j) == 0) then
      call check(hsdobj(h) == 0 .and. h == 0, 'HSDOBJ(0) does nothing')
    else
      call fails(hsdobj(h), 101, 'HSDOBJ: '//invalid)
      call check(h == bad(j), 'HSDOBJ leaves a bad H alone')
    end if
    call fails(huevt('1', 1, bad(j)), 101, 'HUEVT : '//invalid)
    call fails(huemn(bad(j), 1, 1, hm), 101, 'HUEMN : '//invalid)
    call fails(huemn(hexact, 1, 1, bad(j)), 101, 'HUEMN : '//invalid)
    k = -7
    call fails(hgvg2(bad(j), k), 101, 'HGVG2 : '//invalid)
    call check(k == -7, 'HGVG2 leaves K alone')
    h = 66
    call fails(hacpyh(bad(j), h), 101, 'HACPYH: '//invalid)
    call check(h == 66, 'HACPYH leaves HDST alone')
    call fails(hushh(bad(j), hv), 101, 'HUSHH : '//invalid)
    call fails(hushh(hv, bad(j)), 101, 'HUSHH : '//invalid)
    call fails(humhh(bad(j), hv, 'R'), 101, 'HUMHH : '//invalid)
    call fails(humhh(hm, bad(j), 'x'), 101, 'HUMHH : '//invalid)
    h = bad(j)
    call fails(huclu(h), 101, 'HUCLU : '//invalid)
    call check(h == bad(j), 'HUCLU leaves a bad HM alone')
    w = 0
    text = 'UNTOUCH'
    call fails(hetnx(bad(j), w, 1, 30, 10, text), 101, 'HETNX : '//invalid)
    call check(w == 0 .and. text == 'UNTOUCH', 'HETNX leaves WIDTH and TEXT alone')
    call fails(hetev(bad(j), 1, w, 1, 30, 10, text), 101, 'HETEV : '//invalid)
  end do

  ! The test driver's line: a 44-character field and 16 blanks.
  w = 44
  call check(hmv(1, 4, .true., 2, h) == 0 .and. huevt(' 1/3 ', 2, h) == 0, 'a (1,4) vector')
  call check(hetev(h, 2, w, 1, 30, 10, line) == 0, 'HETEV')
  call check(line == '+3.33333333333333333333333333333E-0000000001', 'HETEV line: '//line)
  call check(line(45:60) == '', 'HETEV pads with blanks')
  call check(hgvg2(hv, k) == 0 .and. k == 1, 'HGVG2')

  ! A masked code is recorded but not logged.
  call check(hsmerr(503) == 0, 'HSMERR')
  call check(hmms(0, 2, .true., 2, 1, h) == 0, 'HMMS')
  call check(haxf(-1, 1, hexact) == 0 .and. huemn(hexact, 1, 1, h) == 0, 'HUEMN')
  i = h
  call check(huclu(h) == 1 .and. last() == 503 .and. h == i, 'masked 503')

  call hsfin()
  h = 88
  call check(haxf(1, 2, h) == 1 .and. last() == 101 .and. h == 88, 'HAXF after HSFIN')
  call expect_log()

contains

  integer(4) function last()
    integer(4) :: ignored
    ignored = hsgerr(last)
  end function last

  include 'checks.inc'

  ! A failing call: result 1, the code, and its log line.
  subroutine fails(result, want, log_line)
    integer(4), intent(in) :: result, want
    character(len=*), intent(in) :: log_line
    character(len=12) :: got
    integer(4) :: c
    c = last()
    write(got, '(I0)') c
    call check(result == 1, 'fails: '//log_line)
    call check(c == want, 'code '//trim(got)//' for: '//log_line)
    n_expected = n_expected + 1
    expected(n_expected) = log_line
  end subroutine fails

  ! The log between the banners holds exactly the expected lines.
  subroutine expect_log()
    character(len=200) :: got
    integer :: unit, ios, m
    open(newunit=unit, file=log_name, status='old', action='read', iostat=ios)
    call check(ios == 0, 'the log file exists')
    read(unit, '(A)') got
    read(unit, '(A)') got
    call check(index(got, 'STARTED') > 0, 'start banner')
    do m = 1, n_expected
      read(unit, '(A)', iostat=ios) got
      call check(ios == 0 .and. got == expected(m), 'log line '//trim(expected(m))//' got '//trim(got))
    end do
    read(unit, '(A)', iostat=ios) got
    call check(ios == 0 .and. got == '', 'blank line before the end banner, got '//trim(got))
    read(unit, '(A)', iostat=ios) got
    call check(index(got, 'FINISHED') > 0, 'end banner')
    close(unit)
  end subroutine expect_log

end program objects
