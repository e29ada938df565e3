On Error Resume Next
Dim rows(2, 1), d, re, m, i, total
Set d = CreateObject("Scripting.Dictionary")
Set re = New RegExp
re.Pattern = "^(\d{3})-(\d{4})$" : re.Global = True : re.IgnoreCase = True
For i = 0 To 2
  rows(i, 0) = "row" & i : rows(i, 1) = i * 1.5
  d(rows(i, 0)) = rows(i, 1)
Next
For Each k In d.Keys : total = total + d(k) : Next
Select Case Weekday(DateAdd("d", 3, #3/15/2001#))
  Case 1, 7 : xLog "weekend"
  Case Else : xLog FormatNumber(total, 2), FormatDateTime(Now, vbLongDate)
End Select
Set m = re.Execute("555-1234")
If m.Count > 0 Then xLog m(0).SubMatches(1), re.Replace("555-1234", "$2-$1")
xLog Join(Split("a,b,,c", ","), "|"), LenB(ChrW(44032)), Asc("A"), Hex(-1), Round(2.5)
Err.Raise 1000, "here", "raised"
xLog Err.Number, Err.Description : Err.Clear
x = 1 / 0 : If Err.Number <> 0 Then xLog Err.Description
Execute "y = 2 ^ -1" : xLog Eval("y * 4")
Do While i > 0 : i = i - 1 : If i = 1 Then Exit Do
Loop
While i < 3 : i = i + 1 : Wend
