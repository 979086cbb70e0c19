! The library's test driver: solves A x = b for the N x N Hilbert matrix, a(i, j) = 1 / (i + j - 1),
! at the precision the user chooses, with b read from HILBERT_RHS.TXT, writes x to HILBERT_SOL.TXT
! and reports the residual element of largest modulus. It knows the library only through its
! Fortran-callable routines, and calls them in the order the interface expects: session, mask,
! objects, a factorised copy, the solve, the check, the end of the session.
!
! Every failure a routine reports is already in the session log HILBERT_SOL.LOG; the driver only
! says that one happened, except for an indefinite matrix (code 503, masked), which means that the
! working precision is too small for N. The exit status is 0 only when the solution was written.
program hilbert
  use, intrinsic :: iso_fortran_env, only: output_unit
  implicit none

  integer(4), external :: hsinit, hsgerr, hsmerr, hsdobj, hmv, hmms, haxf, huevt, huemn, &
       hacpyh, huclu, humhh, hushh, hgvg2, hetev
  external :: hsfin

  ! The session's memory limit (MB), the masked code, the matrix's mode word (Cholesky-type
  ! factorisation) and the text form of every printed number: 44 characters, one digit before the
  ! point, 30 significant digits, 10 exponent digits.
  integer(4), parameter :: max_mb = 256, indefinite = 503, cholesky_mode = 1
  integer(4), parameter :: before_point = 1, digits = 30, exponent_digits = 10
  integer, parameter :: file_unit = 8
  character(len=*), parameter :: rhs_name = 'HILBERT_RHS.TXT', sol_name = 'HILBERT_SOL.TXT'
  character(len=*), parameter :: residual_title = 'MAX ELEMENT IN EUCLIDIAN NORM OF RESIDUAL VECTOR IS'

  integer(4) :: n, nexp, nmnt, hb, ha, hx, hx2, hlu, code, k, i, r, c
  integer(4) :: width  ! a variable: HETEV writes a width below 1 back as 1
  integer :: ios
  character(len=60) :: line
  character(len=:), allocatable :: text

  width = 44

  ! The dialogue. No session exists yet, so a bad answer just ends the program.
  call ask('ENTER DIMENSION OF HILBERT MATRIX: ', n)
  call ask('ENTER EXPONENT LENGTH (IN 32-BIT WORDS) OF ELEMENT OF MATRIX : ', nexp)
  call ask('ENTER MANTISSA LENGTH (IN 32-BIT WORDS) OF ELEMENT OF MATRIX : ', nmnt)

  ! The session; an indefinite matrix is an answer of this program, not an error to log.
  ios = hsinit('HILBERT_SOL', max_mb)
  ios = hsmerr(indefinite)

  ! The right-hand side b, one value per line of HILBERT_RHS.TXT.
  if (hmv(nexp, nmnt, .true., n, hb) /= 0) call error_jump()
  open(file_unit, file=rhs_name, status='old', action='read', iostat=ios)
  if (ios /= 0) call give_up('CANNOT OPEN '//rhs_name)
  do i = 1, n
    call read_value(file_unit, text, ios)
    if (ios > 0) call give_up('CANNOT OPEN '//rhs_name)
    if (ios < 0) call give_up(rhs_name//' HAS FEWER LINES THAN THE DIMENSION')
    if (huevt(text, i, hb) /= 0) call error_jump()
  end do
  close(file_unit)

  ! A, of which only the upper triangle is set (the Hermitian matrix mirrors it).
  if (hmms(nexp, nmnt, .true., n, cholesky_mode, ha) /= 0) call error_jump()
  do r = 1, n
    do c = r, n
      if (haxf(1, r + c - 1, hx) /= 0) call error_jump()
      if (huemn(hx, r, c, ha) /= 0) call error_jump()
      if (hsdobj(hx) /= 0) call error_jump()
    end do
  end do

  ! x = A^-1 b from a factorised copy of A; A itself is kept for the residual.
  if (hacpyh(hb, hx2) /= 0) call error_jump()
  if (hacpyh(ha, hlu) /= 0) call error_jump()
  if (huclu(hlu) /= 0) then
    ios = hsgerr(code)
    if (code /= indefinite) call error_jump()
    write(*, '(A)') 'THE MATRIX IS ALGORITHMICALLY INDEFINITE'
    write(*, '(A)') '(INSUFFICIENT WORKING PRECISION)'
    call finish(1)
  end if
  if (humhh(hlu, hx2, 'R') /= 0) call error_jump()
  if (hsdobj(hlu) /= 0) call error_jump()

  ! The solution, one 60-character record per element.
  open(file_unit, file=sol_name, status='replace', action='write', iostat=ios)
  if (ios /= 0) call give_up('CANNOT OPEN '//sol_name)
  call put(' RESULT VECTOR ')
  do i = 1, n
    if (hetev(hx2, i, width, before_point, digits, exponent_digits, line) /= 0) call error_jump()
    call put(line)
  end do

  ! The residual A x - b and its element of largest modulus.
  if (humhh(ha, hx2, 'R') /= 0) call error_jump()
  if (hushh(hb, hx2) /= 0) call error_jump()
  if (hgvg2(hx2, k) /= 0) call error_jump()
  if (hetev(hx2, k, width, before_point, digits, exponent_digits, line) /= 0) call error_jump()
  write(*, '(A)') ''
  write(*, '(A)') ' '//residual_title//' '
  write(*, '(A)') line
  call put(residual_title)
  call put(line)
  close(file_unit, iostat=ios)
  if (ios /= 0) call give_up('CANNOT WRITE '//sol_name)

  call finish(0)

contains

  ! Writes the prompt, leaves the cursor on its line and reads one integer. A value that is no
  ! integer, or no input at all, ends the program: no session has started yet.
  subroutine ask(prompt, value)
    character(len=*), intent(in) :: prompt
    integer(4), intent(out) :: value
    integer :: status
    write(*, '(A)', advance='no') prompt
    flush(output_unit)
    read(*, *, iostat=status) value
    if (status /= 0) then
      write(*, '(A)') 'INVALID INPUT: AN INTEGER IS EXPECTED'
      stop 1, quiet=.true.
    end if
  end subroutine ask

  ! One record of HILBERT_SOL.TXT; a write that fails ends the run without a solution.
  subroutine put(record)
    character(len=*), intent(in) :: record
    integer :: status
    write(file_unit, '(A)', iostat=status) record
    if (status /= 0) call give_up('CANNOT WRITE '//sol_name)
  end subroutine put

  ! The first value of the next non-blank line, as list-directed input would take it, but with the
  ! line read whole: a "/" or "," stays inside the value (1/3 is a fraction, not 1 followed by the
  ! end of the input), and no length cuts it. A value in quotes loses them ('' or "" inside stands
  ! for one quote). STATUS: 0, or negative at the end of the file, or positive on a read error.
  subroutine read_value(unit, value, status)
    integer, intent(in) :: unit
    character(len=:), allocatable, intent(out) :: value
    integer, intent(out) :: status
    character(len=:), allocatable :: record
    integer :: first, last, next
    character :: quote
    do
      call read_record(unit, record, status)
      if (status /= 0) return
      first = verify(record, ' '//achar(9))
      if (first > 0) exit
    end do
    quote = record(first:first)
    if (quote == '"' .or. quote == "'") then
      value = ''
      first = first + 1
      do
        next = index(record(first:), quote)
        if (next == 0) then
          value = value//record(first:)
          exit
        end if
        value = value//record(first:first + next - 2)
        first = first + next
        if (first > len(record)) exit
        if (record(first:first) /= quote) exit
        value = value//quote
        first = first + 1
      end do
    else
      last = scan(record(first:), ' '//achar(9))
      if (last == 0) then
        value = record(first:)
      else
        value = record(first:first + last - 2)
      end if
    end if
  end subroutine read_value

  ! One whole record of any length, read in non-advancing chunks, without a trailing carriage
  ! return. An unterminated last line is a record too.
  subroutine read_record(unit, record, status)
    integer, intent(in) :: unit
    character(len=:), allocatable, intent(out) :: record
    integer, intent(out) :: status
    character(len=256) :: chunk
    integer :: got
    record = ''
    do
      read(unit, '(A)', advance='no', size=got, iostat=status) chunk
      record = record//chunk(:got)
      if (status /= 0) exit
    end do
    if (is_iostat_eor(status)) status = 0
    if (is_iostat_end(status) .and. len(record) > 0) status = 0
    got = len(record)
    if (got > 0) then
      if (record(got:got) == achar(13)) record = record(:got - 1)
    end if
  end subroutine read_record

  ! A routine failed: its line is in the session log.
  subroutine error_jump()
    call give_up('THE ERROR JUMP. SEE HILBERT_SOL.LOG!')
  end subroutine error_jump

  subroutine give_up(message)
    character(len=*), intent(in) :: message
    write(*, '(A)') message
    call finish(1)
  end subroutine give_up

  ! Every session that started ends with HSFIN, so that the log gets its end banner.
  subroutine finish(status)
    integer, intent(in) :: status
    call hsfin()
    if (status == 0) stop
    stop 1, quiet=.true.
  end subroutine finish

end program hilbert
