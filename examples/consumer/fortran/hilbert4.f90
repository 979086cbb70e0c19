! Solves H x = H (1, 1, 1, 1) for the 4 x 4 Hilbert matrix H, h(i, j) = 1 / (i + j - 1), at one
! exponent word and four mantissa words, and checks that x is four ones to 30 digits. Exit
! status 0 when it is; a routine's failure is in HILBERT4.LOG.
program hilbert4
  implicit none
  integer(4), external :: hsinit, hsdobj, hmv, hmms, haxf, huevt, huemn, huclu, humhh, hetev
  external :: hsfin
  integer(4), parameter :: max_mb = 16, nexp = 1, nmnt = 4, n = 4, cholesky = 1
  integer(4), parameter :: before_point = 1, digits = 30, exponent_digits = 10
  character(len=*), parameter :: one = '+1.00000000000000000000000000000E+0000000000'
  integer(4) :: h, x, e, r, c, i, width
  logical :: wrong
  character(len=44) :: text

  call need(hsinit('HILBERT4', max_mb))
  call need(hmms(nexp, nmnt, .true., n, cholesky, h))
  call need(hmv(nexp, nmnt, .true., n, x))
  do r = 1, n
    call need(huevt('1', r, x))
    do c = r, n  ! the upper triangle: H is Hermitian
      call need(haxf(1, r + c - 1, e))
      call need(huemn(e, r, c, h))
      call need(hsdobj(e))
    end do
  end do
  call need(humhh(h, x, 'R'))  ! x := H (1, 1, 1, 1)
  call need(huclu(h))          ! h is now the LU object of H
  call need(humhh(h, x, 'R'))  ! x := H^-1 x
  wrong = .false.
  do i = 1, n
    width = 44  ! a variable: HETEV writes a width below 1 back as 1
    call need(hetev(x, i, width, before_point, digits, exponent_digits, text))
    if (text /= one) then
      write(*, '(A, I0, 2A)') 'x(', i, ') = ', text
      wrong = .true.
    end if
  end do
  call hsfin()
  if (wrong) stop 1
  write(*, '(A)') 'x = (1, 1, 1, 1)'

contains

  ! Every routine but HSFIN returns 0 on success.
  subroutine need(result)
    integer(4), intent(in) :: result
    if (result == 0) return
    write(*, '(A)') 'A ROUTINE FAILED: SEE HILBERT4.LOG'
    call hsfin()
    stop 1
  end subroutine need

end program hilbert4
