function _aurelin_static_instance_print(_reference_static_instance_id, _target_dataset_id) {
  try {
    var format = '', header = '', data = '';
    for (var node = _reference_static_instance_id.firstChild.firstChild; node != null; node = node.nextSibling) {
      var name = String(node.nodeName).toLowerCase();
      var text = node.text;
      if (text == null) text = node.textContent;
      if (name == 'format') format = text;
      else if (name == 'head-define') header = text;
      else if (name == 'data') data = text;
    }
    if (header != '') {
      _target_dataset_id.SetDataHeader(header);
      _target_dataset_id.ImportData(data);
      _target_dataset_id.ResetStatus();
    }
  } catch (e) {
    window.status = '_aurelin_static_instance_print : event error(' + e + ')';
  }
}
