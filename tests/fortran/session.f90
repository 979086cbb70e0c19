! Calls the session routines through gfortran's own calling convention and checks the log file
! they produced. Stops with a non-zero code on the first mismatch.
program session
  implicit none
  integer(4), external :: hsinit, hsgerr, hsmerr, hsdobj
  external :: hsfin
  character(len=*), parameter :: log_name = 'FSESSION.LOG', after_name = 'FAFTER.LOG'
  character(len=*), parameter :: rule = &
       '=================================================='
  integer(4) :: handle, code
  logical :: exists

  call remove_file(log_name)
  call remove_file(after_name)

  ! Blanks around the name are trimmed; the hidden length bounds what is read.
  call check(hsinit('  FSESSION  ', 16) == 0, 'HSINIT starts the session')
  call check(hsinit('OTHER', 16) == 0, 'a second HSINIT returns 0')
  inquire(file='OTHER.LOG', exist=exists)
  call check(.not. exists, 'a second HSINIT opens no log')

  call check(hsgerr(code) == 0, 'HSGERR returns 0')
  call check(code == 0, 'no error yet')

  handle = 12345
  call check(hsdobj(handle) == 1, 'HSDOBJ refuses a forged handle')
  call check(handle == 12345, 'a refused handle is left as it was')
  call check(hsgerr(code) == 0 .and. code == 101, 'a forged handle gives 101')

  handle = 0
  call check(hsdobj(handle) == 0, 'HSDOBJ ignores a 0 handle')
  call check(hsgerr(code) == 0 .and. code == 101, 'success keeps the last error')

  ! Ignored codes, then 101 masked: the next forged handle is recorded but not logged.
  call check(hsmerr(1) == 0 .and. hsmerr(10001) == 0, 'HSMERR returns 0')
  call check(hsmerr(200) == 0 .and. hsmerr(197) == 0 .and. hsmerr(101) == 0, 'HSMERR returns 0')
  handle = 54321
  call check(hsdobj(handle) == 1, 'a masked failure still fails')

  call hsfin()
  call hsfin()

  call expect_lines(log_name, [character(len=80) :: rule, 'START', &
       'HSDOBJ: ERROR 101 - INVALID OBJECT HANDLE', '', 'END', rule])

  ! One session per process: a new start fails with 101, logged unless masked; the mask set
  ! before it still holds, so only the start banner appears.
  call check(hsinit('FAFTER', 6) == 1, 'HSINIT after HSFIN fails')
  call check(hsgerr(code) == 0 .and. code == 101, 'HSINIT after HSFIN gives 101')
  call hsfin()
  call expect_lines(after_name, [character(len=80) :: rule, 'START'])

contains

  include 'checks.inc'

  ! 'START' and 'END' stand for the banner lines, whose date and time vary.
  subroutine expect_lines(name, expected)
    character(len=*), intent(in) :: name
    character(len=*), intent(in) :: expected(:)
    character(len=200) :: line
    integer :: unit, ios, i
    open(newunit=unit, file=name, status='old', action='read', iostat=ios)
    call check(ios == 0, 'the log file exists: '//name)
    do i = 1, size(expected)
      read(unit, '(A)', iostat=ios) line
      call check(ios == 0, 'the log has line: '//trim(expected(i)))
      select case (trim(expected(i)))
      case ('START')
        call check(is_banner(line, 'VELMORA 1.02 WORKING SESSION IS STARTED  '), &
             'start banner: '//trim(line))
      case ('END')
        call check(is_banner(line, 'VELMORA 1.02 WORKING SESSION IS FINISHED '), &
             'end banner: '//trim(line))
      case default
        call check(line == expected(i), 'log line: '//trim(line))
      end select
    end do
    read(unit, '(A)', iostat=ios) line
    call check(is_iostat_end(ios), 'no further log line')
    close(unit)
  end subroutine expect_lines

  ! The banner text, then MM/DD/YY AT HH:MM:SS.
  logical function is_banner(line, head)
    character(len=*), intent(in) :: line, head
    character(len=21) :: stamp
    integer :: n
    n = len(head)
    stamp = line(n + 1:n + 21)
    is_banner = line(1:n) == head .and. len_trim(line) == n + 21 .and. &
         stamp(3:3) == '/' .and. stamp(6:6) == '/' .and. stamp(9:12) == ' AT ' .and. &
         stamp(15:15) == ':' .and. stamp(18:18) == ':' .and. stamp(21:21) == '.' .and. &
         verify(stamp(1:2)//stamp(4:5)//stamp(7:8)//stamp(13:14)//stamp(16:17)//stamp(19:20), &
                '0123456789') == 0
  end function is_banner

end program session
