Function F(n)
 If n <= 1 Then
  F = 1
 ElseIf n > 50 Then
  Exit Function
 Else
  F = n * F(n - 1)
 End If
End Function
Sub S(ByVal a, b)
 b = a \ 2 Mod 3 ^ 2
End Sub
x = F(6) : S 7, x : Call xShow(Left(CStr(x), 1), Mid("abc", 2), InStr(1, "aBc", "b", 1))
Set o = xObj : o.xName = Replace(UCase(Trim(" a-b ")), "-", "+") : If Not o Is Nothing Then xOut o.xName(1)
