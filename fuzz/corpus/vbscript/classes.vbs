Class Stack
  Private items()
  Private count
  Public Name
  Private Sub Class_Initialize
    ReDim items(4) : count = 0
  End Sub
  Private Sub Class_Terminate
    xLog "gone"
  End Sub
  Public Default Property Get Top
    If count = 0 Then Top = Null Else Top = items(count - 1)
  End Property
  Public Property Let Size(n)
    ReDim Preserve items(n)
  End Property
  Public Sub Push(v)
    If count > UBound(items) Then ReDim Preserve items(count * 2)
    items(count) = v : count = count + 1
  End Sub
  Public Function Pop()
    count = count - 1 : Pop = items(count)
  End Function
End Class
Set s = New Stack
With s
  .Name = "st"
  .Push 1 : .Push "two" : .Push #3/15/2001#
  xLog .Pop(), s, TypeName(s)
End With
Set s = Nothing
