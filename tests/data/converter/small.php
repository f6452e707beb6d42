<?php
header("Content-type: application/keldoc; charset=UTF-8");
header("Content-Disposition:inline;filename=\"small.keldoc\"");
echo "\xEF\xBB\xBF";
echo "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n";
echo "<keldoc papersize=\"9\" orientation=\"1\">\n";
outjpeg();
echo "	<page>\n";
echo "		<drawjpeg name=\"small\" x=\"10\" y=\"10\" width=\"100\" />\n";
echo "	</page>\n";
echo "</keldoc>\n";
function outjpeg(){
print<<<EOF
	<jpeg name="small">
		/9j/4AAQSkZJRgABAQAAAQABAAD/2wBDAAYEBQYFBAYGBQYHBwYIChAKCgkJChQODwwQFxQYGBcUFhYaHSUfGhsjHBYWICwgIyYnKSopGR8tMC0oMCUoKSj/2wBDAQcH
		BwoIChMKChMoGhYaKCgoKCgoKCgoKCgoKCgoKCgoKCgoKCgoKCgoKCgoKCgoKCgoKCgoKCgoKCgoKCgoKCj/wAARCAAQABgDASIAAhEBAxEB/8QAHwAAAQUBAQEBAQEA
		AAAAAAAAAAECAwQFBgcICQoL/8QAtRAAAgEDAwIEAwUFBAQAAAF9AQIDAAQRBRIhMUEGE1FhByJxFDKBkaEII0KxwRVS0fAkM2JyggkKFhcYGRolJicoKSo0NTY3ODk6
		Q0RFRkdISUpTVFVWV1hZWmNkZWZnaGlqc3R1dnd4eXqDhIWGh4iJipKTlJWWl5iZmqKjpKWmp6ipqrKztLW2t7i5usLDxMXGx8jJytLT1NXW19jZ2uHi4+Tl5ufo6erx
		8vP09fb3+Pn6/8QAHwEAAwEBAQEBAQEBAQAAAAAAAAECAwQFBgcICQoL/8QAtREAAgECBAQDBAcFBAQAAQJ3AAECAxEEBSExBhJBUQdhcRMiMoEIFEKRobHBCSMzUvAV
		YnLRChYkNOEl8RcYGRomJygpKjU2Nzg5OkNERUZHSElKU1RVVldYWVpjZGVmZ2hpanN0dXZ3eHl6goOEhYaHiImKkpOUlZaXmJmaoqOkpaanqKmqsrO0tba3uLm6wsPE
		xcbHyMnK0tPU1dbX2Nna4uPk5ebn6Onq8vP09fb3+Pn6/9oADAMBAAIRAxEAPwDyqx8P9Pk/SvZPgrD/AGQmr/w+b5P6b/8AGobHw/0+StmOH+yEHG3zf6f/AK69HjzM
		PrmS16F9+X8JxZ5/CeafX8TDD3+K/wCCb/Q7r+0/9qiuH/tP/aor+fP7P8j9M/svyP/Z
	</jpeg>
EOF;
}
?>
